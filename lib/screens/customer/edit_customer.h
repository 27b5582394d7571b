#pragma once

#include "screens/customer/customer_form.h"

namespace pos {

// The form that changes a stored customer on the back office, starting from its stored values.
class EditCustomer : public CustomerForm {
  public:
    explicit EditCustomer(Customer customer) : CustomerForm(std::move(customer)) {
        set_name("EditCustomer");
    }
};

}  // namespace pos
