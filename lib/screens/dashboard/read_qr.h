#pragma once

#include <gtkmm.h>

#include <string>

#include "async/task.h"

namespace pos {

class AppFrame;
class CartCountNotifier;
class MyDatabase;

// Scans a barcode through the scan dialog over the context's screen and adds the product that
// carries it to the cart. A cancelled scan changes nothing; a failed one says so in red.
Task<void> readQr(const Gtk::Widget& context);

// Adds the product with the scanned code to the cart, or shows why it could not.
Task<void> addScanToCart(std::string code, AppFrame& frame, CartCountNotifier& cart,
                         MyDatabase& db);

}  // namespace pos
