#pragma once

#include <gtkmm.h>

namespace pos {

// The cashier's profile: cashier switch and price list.
class ProfilePage : public Gtk::Box {
  public:
    ProfilePage();
};

}  // namespace pos
