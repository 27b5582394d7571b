#pragma once

#include <gtkmm.h>

namespace pos {

// The window is wider than high and taller than 600: the cart stands beside the grid.
inline bool isTablet(int width, int height) {
    return width > height && height > 600;
}

// The allocated size of the window the widget is in (the root view fills it).
inline Gdk::Rectangle windowSize(const Gtk::Widget& widget) {
    const Gtk::Widget* top = widget.get_toplevel();
    if (!top || !top->get_is_toplevel()) {
        top = &widget;
    }
    return {0, 0, top->get_allocated_width(), top->get_allocated_height()};
}

inline bool isTablet(const Gtk::Widget& widget) {
    const auto size = windowSize(widget);
    return isTablet(size.get_width(), size.get_height());
}

}  // namespace pos
