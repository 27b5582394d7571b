#pragma once

#include <gtkmm.h>

#include <optional>

#include "customWidgets/app_bar.h"
#include "engine/screen.h"
#include "models/customer/customer.h"

namespace pos {

// Takes payment for the cart sold to the customer.
class PaymentSelectionPage : public Gtk::Box, public Screen {
  public:
    explicit PaymentSelectionPage(std::optional<Customer> customer);

    const std::optional<Customer>& customer() const { return customer_; }
    // A code scanned here must never land in an amount.
    ScanUse scanUse() const override { return ScanUse::refuse; }

  private:
    std::optional<Customer> customer_;
    AppBar appBar_;
};

}  // namespace pos
