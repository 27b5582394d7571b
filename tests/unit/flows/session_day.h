#pragma once

#include "flows/balanceScreen/closing_balance_state.h"
#include "flows/balanceScreen/opening_balance_state.h"
#include "flows/day/day_flow.h"
#include "flows/flow_services.h"
#include "providers/cart_count_notifier.h"
#include "providers/category_provider.h"
#include "providers/hold_cart_provider.h"
#include "providers/user_provider.h"

namespace pos::test {

// The session's state objects and the day flow over them, as the root makes them.
struct SessionDay {
    explicit SessionDay(const FlowServices& services)
        : users(services.db, services.prefs, services.clock),
          cart(services.db, services.clock),
          heldCarts(services.db),
          categories(services.db),
          flow(services, DayFlow::SessionState{.users = users,
                                               .cart = cart,
                                               .heldCarts = heldCarts,
                                               .categories = categories,
                                               .opening = opening,
                                               .closing = closing}) {}

    // A session start where a cart of another shop keeps the cashier on the shop list.
    Task<DayFlow::Start> start(POSConfig shop) {
        return flow.startSession(std::move(shop), [](CartShop) -> Task<DayFlow::CartElsewhere> {
            co_return DayFlow::CartElsewhere::stay;
        });
    }

    UserProvider users;
    CartCountNotifier cart;
    HoldCartProvider heldCarts;
    CategoryProvider categories;
    OpeningBalanceState opening;
    ClosingBalanceState closing;
    DayFlow flow;
};

}  // namespace pos::test
