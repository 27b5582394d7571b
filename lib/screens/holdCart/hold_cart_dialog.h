#pragma once

#include <gtkmm.h>

namespace pos {

class CartCountNotifier;

// Asks before parking the cart. A cart without a customer cannot be parked: the cashier is told
// to pick one instead.
void askToHoldCart(Gtk::Widget& context, const CartCountNotifier& cart);

}  // namespace pos
