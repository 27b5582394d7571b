#pragma once

#include <gtkmm.h>

#include "engine/screen.h"

namespace pos {

// The cashier's profile: cashier switch and price list.
class ProfilePage : public Gtk::Box, public Screen {
  public:
    ProfilePage();
};

}  // namespace pos
