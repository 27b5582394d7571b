#pragma once

#include <gtkmm.h>

#include <cstdint>

namespace pos::test {

// A key pressed and let go, as a person types it (pressKey sends the press alone): a focused
// button clicks on the release. Defined beside pressKey in widget_lookup.cpp.
void tapKey(Gtk::Window& window, guint keyval, std::uint32_t timeMs,
            GdkModifierType modifiers = GdkModifierType(0));

}  // namespace pos::test
