#pragma once

#include <gtkmm.h>

namespace pos {

class DialogHelper {
  public:
    static constexpr const char* kPleaseWait = "Please wait";

    // Covers the screen of `context` with the progress overlay: it takes every input and is
    // closed only by its caller, by popping the top route or replacing the whole stack.
    static void showProgressDialog(const Gtk::Widget& context);
};

}  // namespace pos
