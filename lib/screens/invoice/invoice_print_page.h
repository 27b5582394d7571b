#pragma once

#include <gtkmm.h>

#include "customWidgets/app_bar.h"
#include "engine/screen.h"
#include "models/customer/customer.h"
#include "models/order/order.h"

namespace pos {

// The receipt of one placed order: its preview, print, share and save.
class InvoicePrintPage : public Gtk::Box, public Screen {
  public:
    InvoicePrintPage(Order order, Customer customer);

  private:
    Order order_;
    Customer customer_;
    AppBar appBar_;
};

}  // namespace pos
