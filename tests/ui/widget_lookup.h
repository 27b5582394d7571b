#pragma once

#include <gtkmm.h>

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

}  // namespace pos::test
