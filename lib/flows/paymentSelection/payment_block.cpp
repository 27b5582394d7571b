#include "flows/paymentSelection/payment_block.h"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

#include "async/clock.h"
#include "async/completion_source.h"
#include "helper/date_format.h"
#include "helper/decimal_parse.h"
#include "helper/stored_decimal.h"
#include "models/order/order_sync_request.h"
#include "storage/database/database_error.h"

namespace pos {

namespace {

constexpr std::int64_t kMicrosecondsPerSecond = 1'000'000;
constexpr int kSessionWidth = 5;
constexpr int kLoginWidth = 3;

// Sends the order and reports whether the server accepted it; a failed request counts as a
// refusal. Once the time-out has answered for it, its late answer changes nothing.
// The order stays held until the request has ended, however long after the time-out that is.
Task<void> sendAndReport(FlowServices services, std::string body, CompletionSource<bool> outcome,
                         std::shared_ptr<OrderSends::Hold> hold) {
    bool accepted = false;
    try {
        auto client = co_await services.dio.getClient();
        LoginResponse reply = co_await client->orderSync(std::move(body));
        accepted = reply.succeeded();
        if (!accepted) {
            g_debug("orderSync refused: %s", reply.message.value_or("").c_str());
        }
    } catch (const std::exception& error) {
        g_debug("orderSync failed: %s", error.what());
    }
    outcome.setValue(accepted);
    hold.reset();
}

// The tendered amount of a payment line; nothing when nothing (or no amount) was typed.
std::optional<double> tendered(const Payment& line) {
    if (!line.amountTendered || line.amountTendered->empty()) {
        return std::nullopt;
    }
    return parseTypedMoney(*line.amountTendered);
}

OrderSyncLine lineEntry(const Product& row) {
    const double price = storedDecimal(row.unitPrice);
    const auto quantity = static_cast<double>(row.unitCount);
    std::optional<double> discount;
    if (row.discount && !row.discount->empty()) {
        discount = storedDecimal(row.discount);
    }
    const double discountAmount = discount ? price * quantity * *discount / 100 : 0.0;

    OrderSyncLine entry;
    entry.displayName = row.displayName;
    entry.imageUrl = row.imageUrl;
    entry.productId = row.id;
    entry.priceUnit = row.unitPrice;
    // Only the whole part of the discount comes off the line.
    entry.priceSubtotal = price * quantity - std::trunc(discountAmount);
    entry.priceSubtotalIncl = entry.priceSubtotal;
    entry.qty = row.unitCount;
    entry.discount = discount;
    entry.discountAmount = discountAmount;
    return entry;
}

std::string paymentName(const std::vector<Payment>& lines) {
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            joined += " + ";
        }
        joined += lines[i].name.value_or("");
    }
    return joined;
}

}  // namespace

PaymentBlock::PaymentBlock(FlowServices services, OrderSends& sends, CartCountNotifier& cart,
                           PaymentProvider& payments, std::chrono::milliseconds orderTimeout)
    : services_(std::move(services)),
      sends_(sends),
      cart_(cart),
      payments_(payments),
      orderTimeout_(orderTimeout) {}

Task<std::vector<PaymentProvider::Line>> PaymentBlock::getPayments() {
    auto reading = services_.db.getPaymentMethods();
    std::vector<Payment> stored = co_await reading;
    std::vector<PaymentProvider::Line> methods;
    methods.reserve(stored.size());
    for (auto& method : stored) {
        methods.push_back(std::make_shared<Payment>(std::move(method)));
    }
    co_return methods;
}

std::string PaymentBlock::zeroPadded(std::int64_t number, int width) {
    std::string text = std::to_string(number);
    for (int counter = 0; counter <= width - static_cast<int>(text.size()); ++counter) {
        text.insert(text.begin(), '0');
    }
    return text;
}

PaymentBlock::Stamp PaymentBlock::orderStamp(std::chrono::system_clock::time_point now,
                                             const std::vector<std::int64_t>& taken) {
    using std::chrono::microseconds;
    const Stamp present = std::chrono::floor<microseconds>(now);
    const Stamp second = std::chrono::floor<std::chrono::seconds>(present);
    Stamp stamp = present;
    while (std::binary_search(taken.begin(), taken.end(), stamp.time_since_epoch().count())) {
        stamp += microseconds(1);
        if (stamp - second == std::chrono::seconds(1)) {
            stamp = second;
        }
        if (stamp == present) {
            throw std::runtime_error("Every microsecond of this second already stamps an order.");
        }
    }
    return stamp;
}

Task<std::optional<OrderModel>> PaymentBlock::orderSyncWithServer(Customer customer,
                                                                  std::int64_t priceListId,
                                                                  std::optional<User> cashier) {
    if (placing_) {
        co_return std::nullopt;
    }
    placing_ = true;
    auto alive = guard_.token();
    std::optional<OrderModel> placed;
    std::exception_ptr failure;
    MyDatabase& db = services_.db;
    try {
        auto checking = writesWork(db);
        co_await checking;
        auto placing = place(std::move(customer), priceListId, std::move(cashier));
        placed = co_await placing;
    } catch (const DatabaseError& error) {
        failure = std::make_exception_ptr(OrdersCannotBeSaved(failureReason(db.file(), error)));
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive) {
        placing_ = false;
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (alive && placed) {
        placed_.emit(*placed);
    }
    co_return placed;
}

Task<void> PaymentBlock::writesWork(MyDatabase& db) {
    if (!db.health().writesFail()) {
        co_return;
    }
    // Tried again before refusing: a write that works ends the refusal at once.
    auto checking = db.checkHealth();
    co_await checking;
}

Task<std::optional<OrderModel>> PaymentBlock::place(Customer customer, std::int64_t priceListId,
                                                    std::optional<User> cashier) {
    // The sale as it stands now: nothing that changes while this runs can alter the order.
    auto alive = guard_.token();
    FlowServices services = services_;
    const auto orderTimeout = orderTimeout_;
    std::vector<Payment> lines;
    for (const auto& line : payments_.selectedList()) {
        lines.push_back(*line);
    }
    std::vector<Product> products;
    for (const auto& row : cart_.products()) {
        products.push_back(*row);
    }
    const double paid = payments_.getTotalAmountPaidByCustomer();
    const double due = cart_.getTotalAmount();

    const std::int64_t sessionId = co_await services.prefs.getSessionId();
    const std::int64_t lastOrderId = co_await services.prefs.getLastOrderId();
    const std::int64_t userId = co_await services.prefs.getUserId();
    const std::int64_t loginNumber = co_await services.prefs.getLoginNumber();
    const std::int64_t shopId = co_await services.prefs.getShopId();

    const auto now = services.clock.now();
    const auto second = std::chrono::floor<std::chrono::seconds>(now);
    const std::int64_t secondStart =
        std::chrono::duration_cast<std::chrono::microseconds>(second.time_since_epoch()).count();
    auto takenRead = services.db.getOrderStamps(secondStart, secondStart + kMicrosecondsPerSecond);
    const std::vector<std::int64_t> taken = co_await takenRead;
    const std::int64_t stamp = orderStamp(now, taken).time_since_epoch().count();
    const std::string creationDate = formatDateTime(toLocal(second));

    double totalCash = co_await services.prefs.getTotalCash();
    double totalBank = co_await services.prefs.getTotalBank();
    bool cashMoved = false;
    bool bankMoved = false;

    OrderSyncRequest request;
    for (const auto& line : lines) {
        const std::optional<double> amount = tendered(line);
        // Booked in full: the change given back is not taken off.
        if (line.type == "cash") {
            totalCash += amount.value_or(0.0);
            cashMoved = true;
        } else if (line.type == "bank") {
            totalBank += amount.value_or(0.0);
            bankMoved = true;
        }
        request.payments.push_back({amount, line.id});
    }
    for (const auto& row : products) {
        request.lines.push_back(lineEntry(row));
    }
    request.id = zeroPadded(sessionId, kSessionWidth) + "-" + zeroPadded(loginNumber, kLoginWidth) +
                 "-" + std::to_string(stamp);
    request.name = "kvel " + request.id;
    request.amountPaid = paid;
    request.amountDue = due;
    request.partnerId = customer.id;
    request.creationDate = creationDate;
    request.userId = userId;
    request.employeeId = cashier ? cashier->id : std::nullopt;
    request.pricelistId = priceListId;
    request.shopId = shopId;
    request.sessionId = sessionId;

    const Json requestJson = request.toJson();
    const std::string body = dumpJson(requestJson);
    OrderModel model = OrderModel::fromJson(requestJson);
    model.customer = std::move(customer);
    model.orders->front().paymentName = paymentName(lines);
    model.syncStatus = "unsync";

    // Held from before it is stored: no other sender may pick it up before its first send ends.
    OrderSends& sends = sends_;
    auto held = sends.tryHold(request.name);
    auto hold = held ? std::make_shared<OrderSends::Hold>(std::move(*held)) : nullptr;

    // On disk before anything leaves the till, with the request text a re-send repeats; the
    // sale leaves the cart in the same commit.
    auto stored = services.db.insertOrderAndEmptyCart(request.name, stamp, "unsync",
                                                      dumpJson(model.toJson()), body);
    co_await stored;
    if (!alive) {
        co_return model;
    }
    cart_.removeList();
    payments_.removeSelectedList();
    stored_.emit(model);

    std::vector<Task<void>> writes;
    if (cashMoved) {
        writes.push_back(services.prefs.setTotalCash(totalCash));
    }
    if (bankMoved) {
        writes.push_back(services.prefs.setTotalBank(totalBank));
    }
    writes.push_back(services.prefs.saveLastOrderId(lastOrderId + 1));
    for (auto& write : writes) {
        try {
            co_await write;
        } catch (const std::exception& error) {
            // The order itself is stored; only the running figures missed it.
            g_debug("order totals not written: %s", error.what());
        }
    }
    if (!alive) {
        co_return model;
    }

    auto sending = sendOrder(services, body, orderTimeout, hold);
    const bool accepted = co_await sending;
    if (!alive || !accepted) {
        co_return model;
    }
    model.syncStatus = "sync";
    try {
        auto rewrite =
            services.db.updateOrderStatus(request.name, "sync", dumpJson(model.toJson()));
        co_await rewrite;
        sends.notifySynced(request.name);
    } catch (const std::exception& error) {
        // Still "unsync" on disk: it is sent again from the history, and the server keeps it
        // once.
        g_debug("order status not rewritten: %s", error.what());
        model.syncStatus = "unsync";
    }
    co_return model;
}

Task<bool> PaymentBlock::sendOrder(FlowServices services, std::string body,
                                   std::chrono::milliseconds timeout,
                                   std::shared_ptr<OrderSends::Hold> hold) {
    CompletionSource<bool> outcome;
    Timer deadline = services.clock.schedule(timeout, [outcome] {
        g_debug("orderSync: no answer within %s", "the order time-out");
        outcome.setValue(false);
    });
    issue(sendAndReport(services, std::move(body), outcome, std::move(hold)));
    auto answered = outcome.task();
    const bool accepted = co_await answered;
    co_return accepted;
}

}  // namespace pos
