#pragma once

#include <gtkmm.h>

#include "customWidgets/app_bar.h"
#include "engine/screen.h"

namespace pos {

// The closing cash count that ends the session.
class ClosingBalanceScreen : public Gtk::Box, public Screen {
  public:
    ClosingBalanceScreen();

  private:
    AppBar appBar_;
};

}  // namespace pos
