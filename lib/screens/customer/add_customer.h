#pragma once

#include "screens/customer/customer_form.h"

namespace pos {

// The form that creates a customer on the back office, every input empty at first.
class AddCustomer : public CustomerForm {
  public:
    AddCustomer() : CustomerForm(std::nullopt) { set_name("AddCustomer"); }
};

}  // namespace pos
