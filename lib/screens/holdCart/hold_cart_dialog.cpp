/*
 * Decides whether the current cart may be held and, if so, asks the cashier first. The provider's
 * check comes before the dialog, so an empty cart ends silently and one without a customer gets a
 * red message; only the remaining case starts holdAfterYes().
 */
#include "screens/holdCart/hold_cart_dialog.h"

#include "engine/screen_context.h"
#include "providers/cart_count_notifier.h"
#include "providers/hold_cart_provider.h"

namespace pos {
namespace {

// The cart and the held carts belong to the root, which outlives the question.
Task<void> holdAfterYes(ScreenContext& context, HoldCartProvider& held, CartCountNotifier& cart) {
    auto asking = context.confirm({.name = "holdCartDialog",
                                   .title = context.translate("holdCart"),
                                   .content = context.translate("wantToHoldThisCart"),
                                   .cancel = context.translate("cancel"),
                                   .yes = context.translate("yes")});
    // Any answer but yes leaves both the cart and the held carts as they were.
    if (co_await asking) {
        held.holdCart(cart);
    }
}

}  // namespace

void askToHoldCart(ScreenContext& context) {
    auto& cart = context.read<CartCountNotifier>();
    auto& held = context.read<HoldCartProvider>();
    switch (held.checkHold(cart)) {
        case HoldCartProvider::HoldCheck::NothingToHold:
            return;
        case HoldCartProvider::HoldCheck::NeedsCustomer:
            context.showSnackBar(context.translate(HoldCartProvider::kPleaseSelectCustomer),
                                 SnackKind::red);
            return;
        case HoldCartProvider::HoldCheck::Ask:
            break;
    }
    // The answer comes later, so the task gets references to the providers, not to locals of this
    // function.
    issue(holdAfterYes(context, held, cart));
}

}  // namespace pos
