#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "async/lifetime_guard.h"
#include "async/task.h"
#include "flows/balanceScreen/closing_balance_state.h"
#include "flows/balanceScreen/opening_balance_state.h"
#include "flows/flow_services.h"
#include "models/balanceModel/cash_open.h"
#include "models/loginModel/pos_config.h"
#include "providers/cart_count_notifier.h"
#include "providers/category_provider.h"
#include "providers/hold_cart_provider.h"
#include "providers/user_provider.h"
#include "storage/database/cart_shop.h"

namespace pos {

// The till's day from the shop list on: a session start at a shop, what lives for that session
// (its cashiers and the one chosen, its opening and closing counts, the shop the cart is sold
// at) and the logout. Owned by the root, so screens built and torn down on the way neither
// reload nor keep any of it.
class DayFlow {
  public:
    // The session's state objects, owned by the root beside the flow.
    struct SessionState {
        UserProvider& users;
        CartCountNotifier& cart;
        HoldCartProvider& heldCarts;
        CategoryProvider& categories;
        OpeningBalanceState& opening;
        ClosingBalanceState& closing;
    };

    // What to do with a cart started at another shop before selling here.
    enum class CartElsewhere {
        keepForItsShop,  // parked as a held cart of its shop
        emptyIt,
        stay,  // no session start: back to the shop list
    };
    using AskAboutCart = std::function<Task<CartElsewhere>(CartShop cartShop)>;

    enum class Start { started, failed, stayed, busy };

    DayFlow(FlowServices services, SessionState state);
    DayFlow(const DayFlow&) = delete;
    DayFlow& operator=(const DayFlow&) = delete;

    // The session start at `shop`: a cart of another shop is settled first (`ask` is asked only
    // then); then the session, cashiers, payment methods, price lists, cash-open data and the
    // first category page. `failed` when a waited step failed (what earlier steps stored stays);
    // `busy` while another start runs.
    Task<Start> startSession(POSConfig shop, AskAboutCart ask);
    bool isStarting() const { return starting_; }
    // The cash-open data of the last session start.
    const std::optional<CashOpen>& cashOpen() const { return cashOpen_; }

    // Forgets the cashier: the session's cashiers and counts, the preferences and the login key.
    // The cart and its shop stay for the next login.
    Task<void> logout();

  private:
    Task<Start> runStart(POSConfig shop, AskAboutCart ask);
    // False when the cashier chose to stay on the shop list.
    Task<bool> settleCart(CartShop here, AskAboutCart ask);

    FlowServices services_;
    SessionState state_;
    std::optional<CashOpen> cashOpen_;
    bool starting_ = false;
    LifetimeGuard guard_;
};

}  // namespace pos
