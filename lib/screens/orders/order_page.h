#pragma once

#include <gtkmm.h>

namespace pos {

// The stored orders by state and date range.
class OrderPage : public Gtk::Box {
  public:
    OrderPage();
};

}  // namespace pos
