#pragma once

#include <gtkmm.h>

#include <optional>

#include "models/customer/customer.h"

namespace pos {

// Takes payment for the cart sold to the customer.
class PaymentScreen : public Gtk::Box {
  public:
    explicit PaymentScreen(std::optional<Customer> customer);

    const std::optional<Customer>& customer() const { return customer_; }

  private:
    std::optional<Customer> customer_;
};

}  // namespace pos
