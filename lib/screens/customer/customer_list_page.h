#pragma once

#include <gtkmm.h>

namespace pos {

// The shop's customers to choose the cart's customer from; closes with the chosen Customer, or
// with nothing when the cashier goes back without a choice.
class CustomerListPage : public Gtk::Box {
  public:
    CustomerListPage();
};

}  // namespace pos
