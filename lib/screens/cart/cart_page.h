#pragma once

#include <gtkmm.h>

namespace pos {

// The cart with its number pad: beside the grid in the wide layout, else a screen of its own.
class CartPage : public Gtk::Box {
  public:
    CartPage();
};

}  // namespace pos
