#pragma once

#include <gtkmm.h>

#include <cstdint>
#include <string>

namespace pos::test {

// The first widget below root (root included, depth first) with this widget name, or null.
Gtk::Widget* findByName(Gtk::Widget& root, const std::string& name);

template <typename T>
T* findAs(Gtk::Widget& root, const std::string& name) {
    return dynamic_cast<T*>(findByName(root, name));
}

}  // namespace pos::test

namespace pos::test {

// Delivers a primary-button click at (x, y) in the widget's own coordinates through GTK's event
// dispatch, as a real pointer would reach it.
void clickAt(Gtk::Widget& widget, double x, double y);

// Moves the X pointer over (x, y) of the widget and presses and releases its primary button:
// the X server, not the test, decides which window takes the click, as it does for a cashier.
void pointerClickAt(Gtk::Widget& widget, int x, int y);
// A key press as the keyboard (or a keyboard-wedge scanner) delivers it to the window, at the
// given event time in milliseconds, with the modifiers held (Ctrl, Shift).
void pressKey(Gtk::Window& window, guint keyval, std::uint32_t timeMs = GDK_CURRENT_TIME,
              GdkModifierType modifiers = GdkModifierType(0));

}  // namespace pos::test
