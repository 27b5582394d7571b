#include "screens/paymentSelection/payment_selection_page.h"

#include <utility>

#include "engine/navigator.h"
#include "engine/screen_context.h"

namespace pos {

PaymentSelectionPage::PaymentSelectionPage(std::optional<Customer> customer)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      customer_(std::move(customer)),
      appBar_("Payment", [this] { context().navigator().goBack(); }) {
    set_name("PaymentSelectionPage");
    pack_start(appBar_, Gtk::PACK_SHRINK);
    show_all();
}

}  // namespace pos
