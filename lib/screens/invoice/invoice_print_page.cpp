#include "screens/invoice/invoice_print_page.h"

#include <utility>

#include "engine/navigator.h"
#include "engine/screen_context.h"

namespace pos {

InvoicePrintPage::InvoicePrintPage(Order order, Customer customer)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      order_(std::move(order)),
      customer_(std::move(customer)),
      appBar_("Receipt", [this] { context().navigator().goBack(); }) {
    set_name("InvoicePrintPage");
    pack_start(appBar_, Gtk::PACK_SHRINK);
    show_all();
}

}  // namespace pos
