#pragma once

#include <gtkmm/drawingarea.h>

namespace pos {

// A drawing that paints into its parent's window. A window of its own would lie above the input
// window of a button it sits in and take the button's clicks.
class WindowlessDrawingArea : public Gtk::DrawingArea {
  protected:
    WindowlessDrawingArea() { set_has_window(false); }
};

}  // namespace pos
