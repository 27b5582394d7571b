#pragma once

#include <gtkmm.h>

namespace pos {

// Finds products of the stored catalogue by barcode, name or code; a tap adds one to the cart.
class SearchPage : public Gtk::Box {
  public:
    SearchPage();
};

}  // namespace pos
