#pragma once

#include <gtkmm.h>

#include "engine/screen.h"

namespace pos {

// The stored orders by state and date range.
class OrderPage : public Gtk::Box, public Screen {
  public:
    OrderPage();
};

}  // namespace pos
