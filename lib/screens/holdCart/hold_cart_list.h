#pragma once

#include <gtkmm.h>

#include "engine/screen.h"

namespace pos {

// The parked carts, to resume or delete.
class HoldCartList : public Gtk::Box, public Screen {
  public:
    HoldCartList();
};

}  // namespace pos
