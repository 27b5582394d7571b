/*
 * Tells the scope how to build each shared object and how to wire them together; registering
 * builds nothing. A creation step runs at the first get of its type and may get other types, which
 * builds those first. The scope records an object only once its step has returned, so steps that
 * need each other in a circle would recurse without end. Signal handlers that look up the scope
 * only when they fire stay out of that chain. The services function is likewise called when a step
 * runs, not at registration.
 */
#include "providers/shared_state.h"

#include "flows/balanceScreen/closing_balance_state.h"
#include "flows/balanceScreen/opening_balance_state.h"
#include "flows/day/day_flow.h"
#include "flows/orderHistory/order_sends.h"
#include "flows/orderHistory/unsent_order_sender.h"
#include "flows/paymentSelection/payment_block.h"
#include "flows/receipt/cash_drawer.h"
#include "flows/splash/offline_mode.h"
#include "providers/cart_count_notifier.h"
#include "providers/category_provider.h"
#include "providers/country_notifier.h"
#include "providers/hold_cart_provider.h"
#include "providers/order_provider.h"
#include "providers/payment_provider.h"
#include "providers/search_provider.h"
#include "providers/user_provider.h"

namespace pos {

void provideSharedState(StateScope& scope, std::function<AppServices&()> services) {
    scope.provide<OrderSends>([] { return std::make_unique<OrderSends>(); });
    // The OrderSends passed here is the same instance the unsent order sender and the payment
    // block get, so a sync signalled on it reaches the history whichever of them was created
    // first.
    scope.provide<OrderProvider>([services, &scope] {
        auto& app = services();
        return std::make_unique<OrderProvider>(app.database(), app.clock(),
                                               scope.get<OrderSends>());
    });
    scope.provide<CartCountNotifier>([services, &scope] {
        auto& app = services();
        auto cart = std::make_unique<CartCountNotifier>(app.database(), app.clock());
        // Ties the price list to the cart from the moment the cart count is first read; a choice
        // signalled earlier is not replayed. The bare pointer stays good after the return, because
        // moving the unique_ptr does not move the object.
        scope.get<CategoryProvider>().signalPriceListChosen().connect(
            sigc::mem_fun(*cart, &CartCountNotifier::repriceLines));
        return cart;
    });
    scope.provide<CategoryProvider>(
        [services] { return std::make_unique<CategoryProvider>(services().database()); });
    scope.provide<CountryNotifier>([services] {
        auto countries = std::make_unique<CountryNotifier>(services().database());
        // The step does not wait for this load, so the first reader may get the object before its
        // countries are in.
        issue(countries->fetchCountryFromDb());
        return countries;
    });
    scope.provide<SearchProvider>(
        [services] { return std::make_unique<SearchProvider>(services().database()); });
    scope.provide<UserProvider>([services] {
        auto& app = services();
        return std::make_unique<UserProvider>(app.database(), app.prefs(), app.clock());
    });
    scope.provide<PaymentProvider>([] { return std::make_unique<PaymentProvider>(); });
    scope.provide<HoldCartProvider>(
        [services] { return std::make_unique<HoldCartProvider>(services().database()); });

    // Owned by the root so that a placement, a background send and the cash counts outlive the
    // screens that start or show them.
    scope.provide<UnsentOrderSender>([services, &scope] {
        auto& app = services();
        auto sender = std::make_unique<UnsentOrderSender>(app.flows(), scope.get<OrderSends>(),
                                                          app.connection().signalChanged());
        // Started as part of its creation, so whoever reads the sender first, even just to wake
        // it, also sets it going.
        sender->start();
        return sender;
    });
    scope.provide<PaymentBlock>([services, &scope] {
        auto& app = services();
        // The timeout is passed by value when the block is created, so a block that already exists
        // keeps the one it was given.
        auto block = std::make_unique<PaymentBlock>(
            app.flows(), scope.get<OrderSends>(), scope.get<CartCountNotifier>(),
            scope.get<PaymentProvider>(), std::chrono::seconds(app.settings().orderTimeoutSeconds));
        // The drawer, the sender and the order history are looked up when the signal fires, not
        // while the block is being built. That puts off their creation until an order is stored or
        // placed, and keeps them out of the block's own creation step.
        block->signalStored().connect(
            [&scope](const OrderModel& stored) { scope.get<CashDrawer>().orderStored(stored); });
        block->signalPlaced().connect([&scope](const OrderModel&) {
            scope.get<UnsentOrderSender>().wake();
            // Reloads the history so that the new order is listed. If this get is what creates the
            // provider, its constructor has already issued a load; the second one overtakes it,
            // and only the latest reload's rows are taken.
            issue(scope.get<OrderProvider>().fetchOrderFromDatabase());
        });
        return block;
    });
    scope.provide<OfflineMode>([services, &scope] {
        auto& app = services();
        auto mode = std::make_unique<OfflineMode>(app.flows(), app.connection().signalChanged());
        // Orders kept while offline go out as soon as the back office answers.
        mode->signalBack().connect([&scope] { scope.get<UnsentOrderSender>().wake(); });
        return mode;
    });
    scope.provide<CashDrawer>([] { return std::make_unique<CashDrawer>(); });
    // The limit comes from the settings as they are when the state is first read. The instance
    // lives as long as the scope, so this step does not run again; the same goes for the closing
    // balance below.
    scope.provide<OpeningBalanceState>([services] {
        return std::make_unique<OpeningBalanceState>(
            MoneyLimit::fromSettings(services().settings()));
    });
    scope.provide<ClosingBalanceState>([services] {
        return std::make_unique<ClosingBalanceState>(
            MoneyLimit::fromSettings(services().settings()));
    });
    // Reading the day flow also creates those of the six session states that do not exist yet, and
    // through the cart its links to the price list. Existing ones are reused, so the flow works on
    // the same objects as the screens.
    scope.provide<DayFlow>([services, &scope] {
        return std::make_unique<DayFlow>(
            services().flows(), DayFlow::SessionState{.users = scope.get<UserProvider>(),
                                                      .cart = scope.get<CartCountNotifier>(),
                                                      .heldCarts = scope.get<HoldCartProvider>(),
                                                      .categories = scope.get<CategoryProvider>(),
                                                      .opening = scope.get<OpeningBalanceState>(),
                                                      .closing = scope.get<ClosingBalanceState>()});
    });
}

}  // namespace pos
