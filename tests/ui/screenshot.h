#pragma once

#include <gtkmm.h>

#include <string>

namespace pos::test {

// Saves the window as $POS_SCREENSHOT_DIR/<name>.png when that variable is set, so a person can
// look at what a screen test showed. Returns the file written, or "" when none was.
std::string saveScreenshot(Gtk::Window& window, const std::string& name);

}  // namespace pos::test
