#pragma once

#include <gtkmm.h>

namespace pos {

// The parked carts, to resume or delete.
class HoldCartList : public Gtk::Box {
  public:
    HoldCartList();
};

}  // namespace pos
