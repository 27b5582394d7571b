#pragma once

#include <gtkmm.h>

#include "customWidgets/app_bar.h"
#include "engine/screen.h"

namespace pos {

// The shop's customers to choose the cart's customer from. "Done" closes it with the chosen
// customer as std::optional<Customer> (none included); back closes it with nothing.
class CustomerSelectionPage : public Gtk::Box, public Screen {
  public:
    CustomerSelectionPage();

  private:
    AppBar appBar_;
};

}  // namespace pos
