#include "flows/paymentSelection/payment_block.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "../flow_fixture.h"
#include "helper/date_format.h"
#include "payment_method.h"
#include "providers/order_provider.h"
#include "storage/database/sqlite_connection.h"

namespace pos {
namespace {

using namespace std::chrono_literals;

constexpr const char* kSync = "/tessaro/pos/sync/orders";

std::shared_ptr<Product> cartLine(std::int64_t id, std::string name, std::string price,
                                  std::int64_t quantity, std::optional<std::string> discount) {
    auto product = std::make_shared<Product>();
    product->id = id;
    product->displayName = std::move(name);
    product->imageUrl = "http://127.0.0.1/images/products/" + std::to_string(id) + ".png";
    product->unitPrice = price;
    product->priceTaxInclusive = price;
    product->unitTax = "0.0";
    product->unitCount = quantity;
    product->discount = std::move(discount);
    return product;
}

using test::method;

Customer customer(std::int64_t id, std::string name) {
    Customer c;
    c.id = id;
    c.name = std::move(name);
    return c;
}

User cashier(std::int64_t id, std::string name) {
    User user;
    user.id = id;
    user.name = std::move(name);
    return user;
}

struct PaymentBlockTest : test::FlowTest {
    void SetUp() override {
        FlowTest::SetUp();
        openShopSession();
    }

    void open() {
        cart = std::make_unique<CartCountNotifier>(db, clock);
        block = std::make_unique<PaymentBlock>(services(), sends, *cart, payments, 10s);
        settle();
    }

    void sell(const std::shared_ptr<Product>& line) { cart->addToCart(line, true); }

    void pay(const PaymentProvider::Line& line, std::string typed) {
        payments.addPayment(line);
        const auto& lines = payments.selectedList();
        const auto index =
            static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
        payments.updateReturn(index, line, cart->getTotalAmount(), std::move(typed));
    }

    std::optional<OrderModel> place(const Customer& booked, std::int64_t priceList = 0,
                                    std::optional<User> seller = std::nullopt) {
        return syncWait(block->orderSyncWithServer(booked, priceList, std::move(seller)));
    }

    // One column of a query on the database file.
    std::vector<std::string> column(const std::string& sql) {
        settle();
        SqliteConnection raw(dir / "pos.db");
        auto statement = raw.prepare(sql);
        std::vector<std::string> values;
        while (statement.step()) {
            auto value = statement.column(0);
            values.push_back(value.is_string() ? value.get<std::string>() : value.dump());
        }
        return values;
    }

    std::vector<std::string> syncBodies() const {
        std::vector<std::string> bodies;
        for (const auto& request : office->requests()) {
            if (request.path == kSync) {
                bodies.push_back(request.body);
            }
        }
        return bodies;
    }

    static std::string stampAt(const LocalDateTime& local) {
        return std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(
                                  fromLocal(local).time_since_epoch())
                                  .count());
    }

    OrderSends sends;
    PaymentProvider payments;
    std::unique_ptr<CartCountNotifier> cart;
    std::unique_ptr<PaymentBlock> block;
    PaymentProvider::Line cash = method(1, "Cash", "cash");
    PaymentProvider::Line card = method(2, "Card", "bank");
};

TEST(OrderNames, ZerosInFrontOfSessionAndLoginNumbers) {
    const struct {
        std::int64_t number;
        int width;
        const char* padded;
    } cases[] = {
        {7, 5, "0007"},       {12, 5, "0012"},       {123, 5, "00123"}, {1234, 5, "01234"},
        {12345, 5, "012345"}, {123456, 5, "123456"}, {0, 5, "0000"},    {1, 3, "001"},
        {12, 3, "012"},       {123, 3, "0123"},      {1234, 3, "1234"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PaymentBlock::zeroPadded(c.number, c.width), c.padded)
            << c.number << " at " << c.width;
    }
}

TEST(OrderNames, StampsStayInTheClocksSecondAndTakeAFreeMicrosecond) {
    const std::int64_t second = 100'000'000;
    const auto at = [](std::int64_t micros) {
        return std::chrono::system_clock::time_point(std::chrono::microseconds(micros));
    };
    const struct {
        const char* what;
        std::int64_t now;
        std::vector<std::int64_t> taken;
        std::int64_t stamp;
    } cases[] = {
        {"the present microsecond", second + 250'000, {}, second + 250'000},
        {"others of the second do not matter", second + 5, {second + 4, second + 6}, second + 5},
        {"a taken one moves on", second, {second, second + 1, second + 3}, second + 2},
        {"past the second's end: from its start", second + 999'999, {second + 999'999}, second},
        {"and on from there", second + 999'999, {second, second + 999'999}, second + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PaymentBlock::orderStamp(at(c.now), c.taken).time_since_epoch().count(), c.stamp);
    }
    std::vector<std::int64_t> full(1'000'000);
    std::iota(full.begin(), full.end(), second);
    EXPECT_THROW(PaymentBlock::orderStamp(at(second + 7), full), std::runtime_error);
}

// The whole request of one sale, written out by hand; the stamp depends on the time zone only.
TEST_F(PaymentBlockTest, ScriptedSaleSendsExactlyTheRequestAndStoresItSynced) {
    startOffice();
    open();
    sell(cartLine(1001, "Apple Juice", "10", 3, "15"));  // 30 less 4.5: the line says 26.0
    sell(cartLine(1002, "Bread", "2.5", 2, std::nullopt));
    ASSERT_DOUBLE_EQ(cart->getTotalAmount(), 30.5);
    // The cart was opened for someone else; the screen now shows, and books, Jane Roe.
    cart->setCustomer(customer(41, "Old Customer"));
    pay(cash, "20");
    pay(card, "15");

    auto placed = place(customer(42, "Jane Roe"), 3, cashier(5, "Ann Berg"));
    ASSERT_TRUE(placed);

    const std::string stamp = stampAt({2024, 3, 5, 15, 4, 5});
    const std::string payment =
        R"([{"amount":20.0,"payment_id":1},{"amount":15.0,"payment_id":2}])";
    const std::string expected =
        R"({"config_id":"1","session_id":12,"orders":[{"payment_method_id":)" + payment +
        R"(,"payment_ids":)" + payment +
        R"(,"lines":[{"display_name":"Apple Juice","image_url":"http://127.0.0.1/images/products/1001.png","product_id":1001,"price_unit":"10","price_subtotal":26.0,"price_subtotal_incl":26.0,"qty":3,"discount":15.0,"discountAmount":4.5,"id":"0"},)"
        R"({"display_name":"Bread","image_url":"http://127.0.0.1/images/products/1002.png","product_id":1002,"price_unit":"2.5","price_subtotal":5.0,"price_subtotal_incl":5.0,"qty":2,"discount":0,"discountAmount":0.0,"id":"0"}],)"
        R"("id":"0012-001-)" +
        stamp + R"(","name":"kvel 0012-001-)" + stamp +
        R"(","amount_paid":35.0,"amount_total":"30.5","partner_id":42,"to_invoice":false,"amount_return":4.5,"creation_date":"2024-03-05 15:04:05","user_id":7,"employee_id":5,"username":"7","pricelistId":3}]})";
    EXPECT_EQ(syncBodies(), std::vector<std::string>{expected});

    // The model: accepted, the customer shown attached, both method names.
    EXPECT_EQ(placed->syncStatus, "sync");
    ASSERT_TRUE(placed->customer);
    EXPECT_EQ(placed->customer->name, "Jane Roe");
    const Order& order = placed->orders->front();
    EXPECT_EQ(order.paymentName, "Cash + Card");
    EXPECT_EQ(order.name, "kvel 0012-001-" + stamp);

    // Stored once, rewritten as accepted with the model's own text.
    EXPECT_EQ(column("SELECT name || '|' || creation_date || '|' || status FROM orders"),
              std::vector<std::string>{"kvel 0012-001-" + stamp + "|" + stamp + "|sync"});
    EXPECT_EQ(column("SELECT content FROM orders"),
              std::vector<std::string>{dumpJson(placed->toJson())});
    // Beside it, the request text a re-send repeats.
    EXPECT_EQ(column("SELECT name || '|' || body FROM order_requests"),
              std::vector<std::string>{*order.name + "|" + expected});

    // The sale is over: cart, its table and the payment lines are empty; the figures moved.
    EXPECT_EQ(cart->count(), 0u);
    EXPECT_FALSE(cart->customer());
    EXPECT_TRUE(column("SELECT id FROM cart").empty());
    EXPECT_TRUE(payments.selectedList().empty());
    EXPECT_EQ(syncWait(prefs.getTotalCash()), 20.0);
    EXPECT_EQ(syncWait(prefs.getTotalBank()), 15.0);
    EXPECT_EQ(syncWait(prefs.getLastOrderId()), 1);
    EXPECT_FALSE(block->isPlacing());

    // The history sees it on the online tab.
    OrderProvider history(db, clock, sends);
    settle();
    ASSERT_EQ(history.shownOrders().size(), 1u);
    EXPECT_EQ(history.shownOrders()[0].name, order.name);
    EXPECT_EQ(syncWait(history.loadOrder(*order.name)), *placed);
    history.setOfflineSelect(true);
    EXPECT_TRUE(history.shownOrders().empty());
}

TEST_F(PaymentBlockTest, TotalsBookWhatWasTenderedAndAnUntouchedLineSendsZero) {
    startOffice();
    syncWait(prefs.setTotalCash(5.0));
    open();
    // The methods of the local table, each a record of its own every time they are read.
    issue(db.insertPayments({*cash, *card}));
    const auto methods = syncWait(block->getPayments());
    ASSERT_EQ(methods.size(), 2u);
    EXPECT_EQ(*methods[0], *cash);
    EXPECT_NE(methods[0], syncWait(block->getPayments())[0]);
    sell(cartLine(1003, "Rice", "55", 2, std::nullopt));
    pay(cash, "100");
    pay(card, "20");
    auto later = method(3, "Customer Account", "pay_later");
    payments.addPayment(later);

    auto placed = place(customer(42, "Jane Roe"));
    ASSERT_TRUE(placed);
    EXPECT_EQ(syncWait(prefs.getTotalCash()), 105.0);  // in full, change not taken off
    EXPECT_EQ(syncWait(prefs.getTotalBank()), 20.0);
    EXPECT_EQ(placed->orders->front().amountReturn, 10.0);
    EXPECT_EQ(placed->orders->front().paymentName, "Cash + Card + Customer Account");
    const auto bodies = syncBodies();
    ASSERT_EQ(bodies.size(), 1u);
    const auto sent = Json::parse(bodies[0]);
    EXPECT_EQ(
        sent["orders"][0]["payment_ids"].dump(),
        R"([{"amount":100.0,"payment_id":1},{"amount":20.0,"payment_id":2},{"amount":0,"payment_id":3}])");
    EXPECT_TRUE(sent["orders"][0]["employee_id"].is_null());
    EXPECT_EQ(sent["orders"][0]["pricelistId"], 0);
}

TEST_F(PaymentBlockTest, UnreachableServerStillCompletesTheSaleUnsynced) {
    startOffice();
    office->stop();
    open();
    sell(cartLine(1001, "Apple Juice", "10", 1, std::nullopt));
    pay(cash, "10");

    auto placed = place(customer(42, "Jane Roe"));
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->syncStatus, "unsync");
    EXPECT_EQ(column("SELECT status FROM orders"), std::vector<std::string>{"unsync"});
    EXPECT_EQ(column("SELECT content FROM orders"),
              std::vector<std::string>{dumpJson(placed->toJson())});
    EXPECT_EQ(cart->count(), 0u);
    EXPECT_TRUE(column("SELECT id FROM cart").empty());
    EXPECT_EQ(syncWait(prefs.getTotalCash()), 10.0);
    EXPECT_EQ(syncWait(prefs.getLastOrderId()), 1);

    OrderProvider history(db, clock, sends);
    settle();
    EXPECT_TRUE(history.shownOrders().empty());
    history.setOfflineSelect(true);
    EXPECT_EQ(history.shownOrders().size(), 1u);
}

TEST_F(PaymentBlockTest, RefusedOrSlowSendsLeaveTheOrderUnsynced) {
    // A refusal of the server keeps the order to send again.
    startOffice({"--fault", "orderSync:status=500"});
    open();
    sell(cartLine(1001, "Apple Juice", "10", 1, std::nullopt));
    pay(cash, "10");
    EXPECT_EQ(place(customer(42, "Jane Roe"))->syncStatus, "unsync");

    // A server that does not answer in time: stored, emptied and on disk before the send ends,
    // and the cashier waits for the order time-out only.
    office->setFault("orderSync:delay=20000");
    sell(cartLine(1002, "Bread", "2.5", 1, std::nullopt));
    pay(cash, "2.5");
    auto placing = block->orderSyncWithServer(customer(42, "Jane Roe"), 0, std::nullopt);
    runUntil([&] { return syncBodies().size() == 2; }, "the second order to be sent");
    EXPECT_TRUE(block->isPlacing());
    EXPECT_EQ(column("SELECT status FROM orders"), (std::vector<std::string>{"unsync", "unsync"}));
    EXPECT_EQ(cart->count(), 0u);

    // Pressed again while it runs: nothing happens.
    sell(cartLine(1003, "Rice", "1", 1, std::nullopt));
    pay(cash, "1");
    EXPECT_EQ(syncWait(block->orderSyncWithServer(customer(42, "Jane Roe"), 0, std::nullopt)),
              std::nullopt);
    EXPECT_EQ(cart->count(), 1u);

    clock.advance(9s);
    EXPECT_FALSE(placing.isDone());
    clock.advance(1s);
    runUntil([&] { return placing.isDone(); }, "the time-out");
    EXPECT_EQ(placing.result()->syncStatus, "unsync");
    EXPECT_FALSE(block->isPlacing());
    EXPECT_EQ(column("SELECT status FROM orders"), (std::vector<std::string>{"unsync", "unsync"}));
    EXPECT_EQ(syncWait(prefs.getLastOrderId()), 2);
    office->clearFaults();
}

TEST_F(PaymentBlockTest, AnOrderThatCannotBeStoredIsNeitherSentNorTakenFromTheCart) {
    startOffice();
    open();
    sell(cartLine(1001, "Apple Juice", "10", 2, std::nullopt));
    pay(cash, "20");
    settle();
    {
        SqliteConnection raw(dir / "pos.db");
        raw.exec(
            "CREATE TRIGGER refuse_orders BEFORE INSERT ON orders BEGIN SELECT RAISE(ABORT, 'disk "
            "full'); "
            "END");
    }
    EXPECT_ANY_THROW(place(customer(42, "Jane Roe")));
    EXPECT_FALSE(block->isPlacing());
    EXPECT_TRUE(syncBodies().empty());
    EXPECT_EQ(cart->count(), 1u);
    EXPECT_EQ(column("SELECT id FROM cart"), std::vector<std::string>{"1001"});
    EXPECT_EQ(payments.selectedList().size(), 1u);
    EXPECT_EQ(syncWait(prefs.getLastOrderId()), 0);
    EXPECT_EQ(syncWait(prefs.getTotalCash()), 0.0);
}

// While the till's writes fail, a sale is refused with the reason before anything is sent; a
// write that works again lets the next try through.
TEST_F(PaymentBlockTest, PlacementIsRefusedWhileWritesFailAndAcceptedOnceTheyWork) {
    startOffice();
    open();
    sell(cartLine(1001, "Apple Juice", "10", 2, std::nullopt));
    pay(cash, "20");
    syncWait(db.refuseWritesForTesting(true));
    sell(cartLine(1002, "Bread", "2.5", 1, std::nullopt));
    settle();
    ASSERT_TRUE(db.health().writesFail());

    std::string refusal;
    try {
        place(customer(42, "Jane Roe"));
    } catch (const OrdersCannotBeSaved& error) {
        refusal = error.what();
    }
    EXPECT_EQ(refusal.rfind("Orders cannot be saved: ", 0), 0u) << refusal;
    EXPECT_NE(refusal.find((dir / "pos.db").string()), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("attempt to write a readonly database"), std::string::npos) << refusal;
    EXPECT_FALSE(block->isPlacing());
    EXPECT_TRUE(syncBodies().empty());
    EXPECT_EQ(cart->count(), 2u);
    EXPECT_TRUE(db.health().writesFail());

    syncWait(db.refuseWritesForTesting(false));
    auto placed = place(customer(42, "Jane Roe"));
    ASSERT_TRUE(placed);
    EXPECT_FALSE(db.health().writesFail());
    EXPECT_EQ(syncBodies().size(), 1u);
    EXPECT_EQ(column("SELECT status FROM orders"), std::vector<std::string>{"sync"});
}

// The database file removed, or another till's file renamed over it, under the running till:
// the next sale is refused with the reason before anything is sent, and keeps its lines in the
// cart.
struct FileReplacedTest : PaymentBlockTest, ::testing::WithParamInterface<bool> {};

TEST_P(FileReplacedTest, ASaleIsRefusedAndStaysInTheCart) {
    namespace fs = std::filesystem;
    const fs::path file = dir / "pos.db";
    startOffice();
    open();
    sell(cartLine(1001, "Apple Juice", "10", 2, std::nullopt));
    pay(cash, "20");
    settle();
    if (GetParam()) {
        const fs::path other = dir / "other.db";
        SqliteConnection(other).exec("CREATE TABLE other_till(id INTEGER)");
        fs::rename(other, file);
    } else {
        fs::remove(file);
    }

    std::string refusal;
    try {
        place(customer(42, "Jane Roe"));
    } catch (const OrdersCannotBeSaved& error) {
        refusal = error.what();
    }
    const std::string reason = std::string(MyDatabase::kFileReplaced) + " (" + file.string() + ")";
    EXPECT_EQ(refusal, "Orders cannot be saved: " + reason);
    EXPECT_EQ(db.health().reason(), reason);
    EXPECT_TRUE(syncBodies().empty());
    ASSERT_EQ(cart->count(), 1u);
    EXPECT_EQ(cart->products()[0]->unitCount, 2);
    EXPECT_EQ(payments.selectedList().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(RemovedOrReplaced, FileReplacedTest, ::testing::Bool());

TEST_F(PaymentBlockTest, OrdersOfOneSecondGetStampsOfTheirOwnAcrossRestarts) {
    startOffice();
    open();
    std::vector<std::string> names;
    std::vector<std::string> dates;
    const auto placeOne = [&](std::int64_t product) {
        sell(cartLine(product, "P", "1", 1, std::nullopt));
        pay(cash, "1");
        auto placed = place(customer(42, "Jane Roe"));
        ASSERT_TRUE(placed);
        names.push_back(placed->orders->front().name.value_or(""));
        dates.push_back(placed->orders->front().creationDate.value_or(""));
    };
    placeOne(1);
    placeOne(2);
    // A restarted till (a new flow, nothing kept in memory) whose clock went back an hour.
    block = std::make_unique<PaymentBlock>(services(), sends, *cart, payments, 10s);
    clock.setNow(fromLocal({2024, 3, 5, 14, 4, 5}));
    placeOne(3);

    const std::string prefix = "kvel 0012-001-";
    // Unique by the microsecond, and never ahead of the clock.
    const auto micro = [](const LocalDateTime& local, std::int64_t micros) {
        return std::to_string(std::stoll(stampAt(local)) + micros);
    };
    EXPECT_EQ(names, (std::vector<std::string>{prefix + micro({2024, 3, 5, 15, 4, 5}, 0),
                                               prefix + micro({2024, 3, 5, 15, 4, 5}, 1),
                                               prefix + micro({2024, 3, 5, 14, 4, 5}, 0)}));
    EXPECT_EQ(dates, (std::vector<std::string>{"2024-03-05 15:04:05", "2024-03-05 15:04:05",
                                               "2024-03-05 14:04:05"}));
    EXPECT_EQ(column("SELECT COUNT(DISTINCT creation_date) FROM orders"),
              std::vector<std::string>{"3"});
    EXPECT_EQ(syncBodies().size(), 3u);
}

}  // namespace
}  // namespace pos
