#pragma once

// The order history and the sending again of unsent orders, against the demo back office: a
// till with a session, a placement flow, the shared send locks and a connection signal to drive.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "../flow_fixture.h"
#include "flows/orderHistory/order_sends.h"
#include "flows/paymentSelection/payment_block.h"
#include "helper/date_format.h"
#include "providers/cart_count_notifier.h"
#include "providers/payment_provider.h"
#include "storage/database/sqlite_connection.h"

namespace pos::test {

class HistoryTest : public FlowTest {
  protected:
    static constexpr const char* kSyncPath = "/tessaro/pos/sync/orders";

    void SetUp() override {
        FlowTest::SetUp();
        openShopSession();
    }

    void TearDown() override {
        block.reset();
        cart.reset();
        FlowTest::TearDown();
    }

    // The placement flow over the back office started by startOffice().
    void openTill() {
        cart = std::make_unique<CartCountNotifier>(db, clock);
        block = std::make_unique<PaymentBlock>(services(), sends, *cart, payments,
                                               std::chrono::seconds(10));
        settle();
    }

    // Sells one line paid in cash, booked to cashier 5 at price list 3; the stored order's name.
    std::string placeOrder() {
        auto placed = syncWait(startPlacement());
        EXPECT_TRUE(placed);
        return placed ? placed->orders->front().name.value_or("") : "";
    }

    // The placement of placeOrder(), started and not waited for.
    Task<std::optional<OrderModel>> startPlacement() {
        auto product = std::make_shared<Product>();
        product->id = 1001;
        product->displayName = "Apple Juice";
        product->unitPrice = "10";
        product->priceTaxInclusive = "10";
        product->unitTax = "0.0";
        product->unitCount = 1;
        cart->addToCart(product, true);
        auto cash = std::make_shared<Payment>();
        cash->id = 1;
        cash->name = "Cash";
        cash->type = "cash";
        payments.addPayment(cash);
        payments.updateReturn(0, cash, cart->getTotalAmount(), "10");
        Customer customer;
        customer.id = 42;
        customer.name = "Jane Roe";
        User cashier;
        cashier.id = 5;
        cashier.name = "Ann Berg";
        return block->orderSyncWithServer(customer, 3, cashier);
    }

    // The id the back office keeps an order by: its name without the "kvel " in front.
    static std::string idOf(const std::string& name) { return name.substr(name.find(' ') + 1); }

    // The order-sync bodies the back office received for one order, in order.
    std::vector<std::string> bodiesFor(const std::string& name) const {
        std::vector<std::string> bodies;
        const std::string marker = "\"id\":\"" + idOf(name) + "\"";
        for (const auto& request : office->requests()) {
            if (request.path == kSyncPath && request.body.find(marker) != std::string::npos) {
                bodies.push_back(request.body);
            }
        }
        return bodies;
    }

    std::size_t syncRequests() const {
        std::size_t count = 0;
        for (const auto& request : office->requests()) {
            count += request.path == kSyncPath;
        }
        return count;
    }

    // The stored status of one order.
    std::string statusOf(const std::string& name) {
        settle();
        SqliteConnection raw(dir / "pos.db");
        auto statement = raw.prepare("SELECT status FROM orders WHERE name = ?");
        statement.bind(1, std::string_view(name));
        return statement.step() ? statement.column(0).get<std::string>() : "";
    }

    // How many orders of that id the back office keeps.
    std::int64_t keptByOffice(const std::string& name) {
        SqliteConnection raw(office->dataFile());
        auto statement = raw.prepare("SELECT COUNT(*) FROM orders WHERE id = ?");
        statement.bind(1, std::string_view(idOf(name)));
        statement.step();
        return statement.column(0).get<std::int64_t>();
    }

    OrderSends sends;
    sigc::signal<void(bool)> connection;
    PaymentProvider payments;
    std::unique_ptr<CartCountNotifier> cart;
    std::unique_ptr<PaymentBlock> block;
};

}  // namespace pos::test
