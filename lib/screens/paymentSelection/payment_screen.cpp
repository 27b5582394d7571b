/*
 * Sets up an empty vertical box that keeps the customer given, who may be absent.
 */
#include "screens/paymentSelection/payment_screen.h"

#include <utility>

namespace pos {

PaymentScreen::PaymentScreen(std::optional<Customer> customer)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), customer_(std::move(customer)) {
    set_name("PaymentScreen");
    show_all();
}

}  // namespace pos
