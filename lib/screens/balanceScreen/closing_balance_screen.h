#pragma once

#include <gtkmm.h>

namespace pos {

// The closing cash count that ends the session.
class ClosingBalanceScreen : public Gtk::Box {
  public:
    ClosingBalanceScreen();
};

}  // namespace pos
