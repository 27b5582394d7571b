#pragma once

#include <gtkmm.h>

namespace pos {

// The first screen of the till.
class SplashPage : public Gtk::Box {
public:
    SplashPage();
};

}  // namespace pos
