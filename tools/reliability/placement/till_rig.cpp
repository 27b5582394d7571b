/*
 * Drives the till's selling flows without a window, turning their asynchronous steps into plain
 * blocking calls. The constructor connects the shared state, and openShop() must succeed before
 * sell() is used, as it loads the user the orders are placed for. Each sell() fills the cart, adds
 * a cash payment and waits for the placement, which wakes the sender through a signal.
 * waitUntilDrained() then runs the main loop so that the sender can work off what is left.
 */
#include "till_rig.h"

#include <glib.h>

#include <stdexcept>

#include "async/sync_wait.h"
#include "flows/login/login_bloc.h"

namespace pos::reliability {

// Members are built in the order the class declares them, not the order written here, so those
// handed to day, sender and block must stay declared ahead of them.
TillRig::TillRig(AppServices& app, UnsentOrderSender::Pauses pauses)
    : app(app),
      categories(app.database()),
      cart(app.database(), app.clock()),
      users(app.database(), app.prefs(), app.clock()),
      heldCarts(app.database()),
      day(app.flows(), DayFlow::SessionState{.users = users,
                                             .cart = cart,
                                             .heldCarts = heldCarts,
                                             .categories = categories,
                                             .opening = opening,
                                             .closing = closing}),
      sender(app.flows(), sends, app.connection().signalChanged(), pauses),
      block(app.flows(), sends, cart, payments,
            std::chrono::seconds(app.settings().orderTimeoutSeconds)) {
    // Connected before the sender starts. The slot captures this, and block is declared after
    // sender, so it is destroyed first and its signal cannot outlive the sender it wakes.
    block.signalPlaced().connect([this](const OrderModel&) { sender.wake(); });
    sender.start();
}

void TillRig::openShop(const std::string& user, const std::string& password, std::int64_t shopId) {
    LoginBloc login(app.flows());
    const auto outcome = syncWait(login.handleLoginButtonClick(user, password));
    // An empty outcome and one that is not logged in are both refusals; only the second can carry
    // a message.
    if (!outcome || !outcome->loggedIn) {
        throw std::runtime_error("login refused: " +
                                 (outcome ? outcome->message.value_or("") : std::string()));
    }
    POSConfig shop;
    shop.id = shopId;
    // A cart left by a killed sale is this shop's: it is never asked about.
    auto started = day.startSession(shop, [](CartShop) -> Task<DayFlow::CartElsewhere> {
        co_return DayFlow::CartElsewhere::stay;
    });
    if (syncWait(std::move(started)) != DayFlow::Start::started) {
        throw std::runtime_error("the session did not start");
    }
    // sell() passes users.selectedUser() with each order, so the user has to be loaded before the
    // first sale.
    syncWait(users.fetchUserFromDb());
}

OrderModel TillRig::sell(std::int64_t productId, const std::string& price) {
    auto product = std::make_shared<Product>();
    product->id = productId;
    product->displayName = "Reliability item";
    product->unitPrice = price;
    product->priceTaxInclusive = price;
    cart.addToCart(product, true);
    // Lets the cart's writes finish before the placement begins.
    app.database().drain();

    auto cash = std::make_shared<Payment>();
    cash->id = 1;
    cash->name = "Cash";
    cash->type = "cash";
    payments.addPayment(cash);
    payments.updateReturn(0, cash, cart.getTotalAmount(), price);
    Customer customer;
    customer.id = 1;
    try {
        auto placed = syncWait(block.orderSyncWithServer(customer, 0, users.selectedUser()));
        if (!placed) {
            // Thrown inside the try block on purpose, so that an empty result gets the same
            // clean-up as a refusal.
            throw std::runtime_error("another placement was running");
        }
        return *placed;
    } catch (...) {
        // The refused sale is taken off the cart: every attempt sells one product.
        payments.removeSelectedList();
        // Without this the next sell() would find the refused product still in the cart and place
        // two in one order.
        cart.removeList();
        app.database().drain();
        throw;
    }
}

bool TillRig::waitUntilDrained(std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while ((sender.unsentCount() > 0 || sender.isSending()) &&
           std::chrono::steady_clock::now() < until) {
        // The call does not block, so the deadline is checked between iterations; the 10 ms sleep
        // on an idle loop avoids spinning.
        if (!g_main_context_iteration(nullptr, FALSE)) {
            g_usleep(10'000);
        }
    }
    // The count alone decides, so reaching the limit with nothing unsent still gives true.
    return sender.unsentCount() == 0;
}

}  // namespace pos::reliability
