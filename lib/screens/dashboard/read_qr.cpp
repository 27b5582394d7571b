/*
 * Turns a barcode into a cart change with sound and snack bar feedback. readQr() waits for the
 * modal dialog to close, then passes its result to addScanToCart(), which can also be called with
 * a code obtained elsewhere. There a failure text means an error, and a cancelled scan ends
 * silently.
 */
#include "screens/dashboard/read_qr.h"

#include <any>
#include <memory>

#include "engine/event_sound.h"
#include "engine/navigator.h"
#include "engine/screen_context.h"
#include "flows/dashboard/barcode_scan_logic.h"
#include "providers/cart_count_notifier.h"
#include "screens/dashboard/scan_dialog.h"

namespace pos {

Task<void> readQr(ScreenContext& context) {
    // Tasks are named locals: g++ 12 mishandles temporaries awaited in place.
    auto dialog =
        context.navigator().push(std::make_unique<ScanDialog>(), RouteOptions{.modal = true});
    std::any result = co_await dialog;
    const auto* code = std::any_cast<std::string>(&result);
    // A result that holds no string counts as a cancelled scan.
    auto adding = addScanToCart(code ? *code : kScanCancelled, context);
    co_await adding;
}

Task<void> addScanToCart(std::string code, ScreenContext& context) {
    auto scan =
        addScannedProduct(code, context.services().database(), context.read<CartCountNotifier>());
    auto failure = co_await scan;
    if (failure) {
        playEventSound("dialog-error");
        context.showSnackBar(*failure, SnackKind::red);
    } else if (code != kScanCancelled) {
        playEventSound("complete");
    }
}

}  // namespace pos
