#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "async/lifetime_guard.h"
#include "async/task.h"
#include "flows/flow_services.h"
#include "flows/orderHistory/order_sends.h"
#include "models/customer/customer.h"
#include "models/order/order_model.h"
#include "models/payment/payment.h"
#include "models/splash/user.h"
#include "providers/cart_count_notifier.h"
#include "providers/payment_provider.h"

namespace pos {

// Payment methods for the payment screen, and the placing of the paid cart as an order. It is
// owned by the application, not by the screen, so a placement always runs to its end.
//
// A placement stores the order as "unsync" and empties the cart in one transaction, writes the
// running totals and the order count, and only then sends the order; the order becomes "sync"
// when the server accepts it. A send that fails or outlasts the order time-out leaves it
// "unsync" for the order history to send again; the sale is complete either way. The order is
// held in OrderSends from before it is stored until its send has truly ended (a late answer
// included), so nothing else sends it meanwhile.
class PaymentBlock {
  public:
    PaymentBlock(FlowServices services, OrderSends& sends, CartCountNotifier& cart,
                 PaymentProvider& payments, std::chrono::milliseconds orderTimeout);
    PaymentBlock(const PaymentBlock&) = delete;
    PaymentBlock& operator=(const PaymentBlock&) = delete;

    // The payment methods of the local table, fresh records with no amounts: each the record a
    // payment line will be (lines go by identity).
    Task<std::vector<PaymentProvider::Line>> getPayments();

    // Places the cart, paid with the payment lines, for `customer`, booked to `cashier` at the
    // price list `priceListId` (0 when none). Completes with the stored order once it is on
    // disk and the send is over; with nothing, having done nothing, while another placement
    // runs. Fails, with nothing stored, sent or emptied, when the order cannot be stored: with
    // OrdersCannotBeSaved when the database refused it, and at once while writes fail (a write
    // is tried first, and one that works lets the sale through).
    Task<std::optional<OrderModel>> orderSyncWithServer(Customer customer, std::int64_t priceListId,
                                                        std::optional<User> cashier);
    bool isPlacing() const { return placing_; }
    // Emitted with each order placed (stored, its send over); the root wakes the background
    // sender and reloads the history on it.
    sigc::signal<void(const OrderModel&)>& signalPlaced() { return placed_; }
    // Emitted as soon as an order is on disk, before it is sent: what must follow the sale at
    // once (the cash drawer) never waits for the network.
    sigc::signal<void(const OrderModel&)>& signalStored() { return stored_; }

    // The session and login numbers in the order's name: zeros are put in front while a counter
    // from 0 does not exceed `width` less the text's current length (7 gives 0007 at width 5).
    static std::string zeroPadded(std::int64_t number, int width);
    using Stamp = std::chrono::sys_time<std::chrono::microseconds>;
    // The order's stamp: the present microsecond, or when an order of this till already has
    // it, the next free one of the same second (from its start again after its last), so that
    // stamps are unique and never leave the clock's second. `taken` holds the stamps of that
    // second in ascending order. Throws std::runtime_error when every microsecond is taken.
    static Stamp orderStamp(std::chrono::system_clock::time_point now,
                            const std::vector<std::int64_t>& taken);

  private:
    Task<std::optional<OrderModel>> place(Customer customer, std::int64_t priceListId,
                                          std::optional<User> cashier);
    // Fails while the database's writes fail and a fresh write still does.
    static Task<void> writesWork(MyDatabase& db);
    // True when the server accepted the order within the time-out.
    static Task<bool> sendOrder(FlowServices services, std::string body,
                                std::chrono::milliseconds timeout,
                                std::shared_ptr<OrderSends::Hold> hold);

    FlowServices services_;
    OrderSends& sends_;
    CartCountNotifier& cart_;
    PaymentProvider& payments_;
    std::chrono::milliseconds orderTimeout_;
    bool placing_ = false;
    sigc::signal<void(const OrderModel&)> placed_;
    sigc::signal<void(const OrderModel&)> stored_;
    LifetimeGuard guard_;
};

}  // namespace pos
