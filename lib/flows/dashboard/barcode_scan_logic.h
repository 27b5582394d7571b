#pragma once

#include <optional>
#include <string>

#include "async/task.h"
#include "providers/cart_count_notifier.h"
#include "storage/database/my_database.h"

namespace pos {

// What the scanner reports when the cashier cancels.
inline constexpr const char* kScanCancelled = "-1";
// Shown in a red snack bar when a scan fails for another reason than an unknown barcode.
inline constexpr const char* kScanFailedMessage =
    "Something went wrong, please try again after some time";

// Shown in a red snack bar when no product carries the scanned barcode.
std::string unknownBarcodeMessage(const std::string& barcode);

// Adds the product that carries the scanned barcode to the cart, as a scan: a product already
// in the cart gets one more unit. Completes with nothing on success or cancel, else with the
// message to show; the cart is then unchanged.
Task<std::optional<std::string>> addScannedProduct(std::string result, MyDatabase& db,
                                                   CartCountNotifier& cart);

}  // namespace pos
