/*
 * Turns a barcode lookup into a cart line or an optional message. Failures arrive as exceptions,
 * and the handler that catches one decides whether the text names the barcode or is the general
 * one.
 */
#include "flows/dashboard/barcode_scan_logic.h"

#include <glib.h>

#include <exception>
#include <memory>

#include "storage/database/database_error.h"

namespace pos {

std::string unknownBarcodeMessage(const std::string& barcode) {
    return "No product with barcode " + barcode;
}

Task<std::optional<std::string>> addScannedProduct(std::string result, MyDatabase& db,
                                                   CartCountNotifier& cart) {
    g_debug("BARCODE:- %s", result.c_str());
    // Tested before the lookup, so "-1" is not searched for as a barcode.
    if (result == kScanCancelled) {
        co_return std::nullopt;
    }
    try {
        auto lookup = db.getProductFromBarcode(result);
        Product product = co_await lookup;
        // A lookup that throws skips this line.
        cart.addToCart(std::make_shared<Product>(std::move(product)), true);
    } catch (const NotFoundError&) {
        co_return unknownBarcodeMessage(result);
    } catch (const std::exception& error) {
        g_debug("BARCODE:- %s", error.what());
        co_return std::string(kScanFailedMessage);
    }
    co_return std::nullopt;
}

}  // namespace pos
