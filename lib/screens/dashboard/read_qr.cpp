#include "screens/dashboard/read_qr.h"

#include <any>
#include <memory>

#include "engine/app_frame.h"
#include "my_app.h"
#include "providers/cart_count_notifier.h"
#include "flows/dashboard/barcode_scan_logic.h"
#include "screens/dashboard/scan_dialog.h"
#include "storage/database/my_database.h"

namespace pos {

Task<void> readQr(const Gtk::Widget& context) {
    // Taken before the dialog opens: the screen that asked may be gone when it closes.
    AppFrame& frame = AppFrame::of(context);
    auto& cart = MyApp::of(context).read<CartCountNotifier>();
    // Tasks are named locals: g++ 12 mishandles temporaries awaited in place.
    auto dialog =
        frame.navigator().push(std::make_unique<ScanDialog>(), RouteOptions{.modal = true});
    std::any result = co_await dialog;
    const auto* code = std::any_cast<std::string>(&result);
    auto adding = addScanToCart(code ? *code : kScanCancelled, frame, cart, MyDatabase::db());
    co_await adding;
}

Task<void> addScanToCart(std::string code, AppFrame& frame, CartCountNotifier& cart,
                         MyDatabase& db) {
    auto scan = addScannedProduct(std::move(code), db, cart);
    auto failure = co_await scan;
    if (failure) {
        frame.snackBars().showSnackBar(*failure, SnackKind::red);
    }
}

}  // namespace pos
