/*
 * Runs a session start at a shop and the logout, on state objects the flow only refers to.
 * startSession() guards against a second start and hands over to runStart(), which settles the
 * cart first, then sets currency and clears counts, then loads the session's data. Awaited steps
 * decide the outcome, while issued ones run on without being waited for. Members are touched after
 * a wait only once the guard's token shows the flow still exists.
 */
#include "flows/day/day_flow.h"

#include <glib.h>

#include <exception>
#include <utility>

#include "flows/shopSelectionDashboard/shop_selection_bloc.h"
#include "helper/session_currency.h"

namespace pos {

DayFlow::DayFlow(FlowServices services, SessionState state)
    : services_(std::move(services)), state_(state) {}

Task<DayFlow::Start> DayFlow::startSession(POSConfig shop, AskAboutCart ask) {
    // No co_await lies between this test and setting the flag, so a second call during a running
    // start gets busy.
    if (starting_) {
        co_return Start::busy;
    }
    auto alive = guard_.token();
    starting_ = true;
    auto running = runStart(std::move(shop), std::move(ask));
    const Start outcome = co_await running;
    // Each outcome of runStart() returns through here, so one reset covers them all.
    if (alive) {
        starting_ = false;
    }
    co_return outcome;
}

Task<DayFlow::Start> DayFlow::runStart(POSConfig shop, AskAboutCart ask) {
    auto alive = guard_.token();
    FlowServices services = services_;
    const std::int64_t id = shop.id.value_or(0);
    try {
        auto settling = settleCart(CartShop{.id = id, .name = shop.name.value_or("")}, ask);
        if (!co_await settling) {
            // Also reached when the flow ended during the cart step, since settleCart() returns
            // false for that too.
            co_return Start::stayed;
        }
    } catch (const std::exception& error) {
        g_debug("session start stopped at the cart: %s", error.what());
        co_return Start::failed;
    }
    if (!alive) {
        co_return Start::failed;
    }
    if (shop.currency.empty()) {
        // A shop without currencies sets empty texts, so the previous shop's symbol does not
        // linger.
        SessionCurrency::set("", "");
    } else {
        const Currency& first = shop.currency.front();
        SessionCurrency::set(first.symbol.value_or(""), first.position.value_or(""));
    }
    issue(services.prefs.saveShopNameAndId(shop));
    // What the last session counted is not this one's.
    state_.opening.clearData();
    state_.closing.clearData();

    try {
        co_await ShopSelectionBloc::getSession(services, id);
        if (!alive) {
            co_return Start::failed;
        }
        // Queued behind the session's cashiers, so it reads them: once per session, never
        // because a screen was built again.
        issue(state_.users.fetchUserFromDb());
        issue(ShopSelectionBloc::getPaymentMethod(services, id));
        issue(ShopSelectionBloc::getPriceListData(services, id, state_.categories));
        issue(services.prefs.setConfigId(id));
        CashOpen cashOpen = co_await ShopSelectionBloc::getCashOpenData(services, id);
        if (!alive) {
            co_return Start::failed;
        }
        // Stored before the categories are read: if that read throws, the start fails but
        // cashOpen() already gives the new data.
        cashOpen_ = std::move(cashOpen);
        co_await ShopSelectionBloc::getCategories(services, id, 0, state_.categories);
    } catch (const std::exception& error) {
        g_debug("session start stopped: %s", error.what());
        co_return Start::failed;
    }
    co_return Start::started;
}

Task<bool> DayFlow::settleCart(CartShop here, AskAboutCart ask) {
    auto alive = guard_.token();
    // The stored lines, even when the cart is still loading them at start-up.
    auto loading = state_.cart.fetchCartProductFromDatabase();
    co_await loading;
    auto reading = services_.db.getCartShop();
    const std::optional<CartShop> cartShop = co_await reading;
    if (!alive) {
        co_return false;
    }
    // Its lines carry the other shop's prices and currency: never sold here unasked.
    if (state_.cart.count() > 0 && cartShop && cartShop->id != here.id) {
        // A cart with two lines from shop 3 is asked about when starting at shop 5. An empty cart,
        // or one with no recorded shop, goes on unasked.
        auto asking = ask(*cartShop);
        const CartElsewhere choice = co_await asking;
        if (!alive || choice == CartElsewhere::stay) {
            co_return false;
        }
        if (choice == CartElsewhere::keepForItsShop) {
            state_.heldCarts.parkForItsShop(state_.cart);
        } else {
            state_.cart.removeList();
        }
    }
    // Uses here.id before the next line moves from here.
    state_.cart.setShop(here.id);
    issue(services_.db.setCartShop(std::move(here)));
    // Read behind the write: the held carts of this shop only.
    issue(state_.heldCarts.fetchCartProductFromDatabase());
    co_return true;
}

Task<void> DayFlow::logout() {
    state_.users.forgetCashiers();
    state_.opening.clearData();
    state_.closing.clearData();
    cashOpen_.reset();
    // The session's state in memory is already cleared, and nothing of the flow is used after the
    // wait.
    auto clearing = services_.prefs.logout();
    co_await clearing;
}

}  // namespace pos
