#pragma once

#include <string>

#include "async/task.h"

namespace pos {

class ScreenContext;

// Scans a barcode through the scan dialog over the top screen and adds the product that carries
// it to the cart. A cancelled scan changes nothing; a failed one says so in red.
Task<void> readQr(ScreenContext& context);

// Adds the product with the scanned code to the cart, or shows why it could not.
Task<void> addScanToCart(std::string code, ScreenContext& context);

}  // namespace pos
