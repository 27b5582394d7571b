#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "flows/app_services.h"
#include "flows/balanceScreen/closing_balance_state.h"
#include "flows/balanceScreen/opening_balance_state.h"
#include "flows/day/day_flow.h"
#include "flows/orderHistory/order_sends.h"
#include "flows/orderHistory/unsent_order_sender.h"
#include "flows/paymentSelection/payment_block.h"
#include "providers/cart_count_notifier.h"
#include "providers/category_provider.h"
#include "providers/hold_cart_provider.h"
#include "providers/payment_provider.h"
#include "providers/user_provider.h"

namespace pos::reliability {

// The till without its window: the services of the settings file and data folder, and the
// selling side of the shared state wired as the application's root wires it (a placed order
// wakes the background sender).
class TillRig {
  public:
    TillRig(AppServices& app, UnsentOrderSender::Pauses pauses);

    // Logs in and starts (or resumes) the shop's session; throws with the reason when refused.
    void openShop(const std::string& user, const std::string& password, std::int64_t shopId);

    // One product in the cart, paid in cash, placed as the payment screen places it. The order
    // confirmed to the cashier; throws what the cashier is shown when the sale is refused.
    OrderModel sell(std::int64_t productId, const std::string& price);

    // Runs the main loop until the background sender has sent every order, at most `limit`;
    // false when orders are left.
    bool waitUntilDrained(std::chrono::seconds limit);

    AppServices& app;
    OrderSends sends;
    CategoryProvider categories;
    CartCountNotifier cart;
    PaymentProvider payments;
    UserProvider users;
    HoldCartProvider heldCarts;
    OpeningBalanceState opening;
    ClosingBalanceState closing;
    DayFlow day;
    UnsentOrderSender sender;
    PaymentBlock block;
};

}  // namespace pos::reliability
