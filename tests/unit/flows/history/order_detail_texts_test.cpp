/*
 * Checks how OrderDetailTexts::of turns an OrderModel into display strings. soldOrder builds one
 * fixed sale, and the tests vary its sync status, its total or the session currency and compare
 * the resulting text. The currency is set through a static call, not passed in, so it has to be in
 * place before of() runs.
 */
#include "flows/orderHistory/order_detail_texts.h"

#include <gtest/gtest.h>

#include "helper/session_currency.h"

namespace pos {
namespace {

OrderModel soldOrder(const char* status) {
    Line juice;
    juice.displayName = "Apple Juice";
    juice.imageUrl = "http://shop/juice.png";
    juice.priceUnit = "2.5";
    juice.qty = 3;
    Order order;
    order.name = "kvel 1-0007";
    order.creationDate = "2024-03-05 15:04:05";
    order.amountPaid = 10;
    // As a double, 2.505 lies just below the tie, so two decimals give 2.50; 7.495, the rest of
    // the 10 paid, lies just above it and becomes 7.50.
    order.amountReturn = 2.505;
    order.amountTotal = "7.495";
    order.lines = std::vector<Line>{juice};
    Customer customer;
    customer.name = "Jane Roe";
    OrderModel model;
    model.orders = std::vector<Order>{order};
    model.customer = customer;
    model.syncStatus = status;
    return model;
}

struct OrderDetailTextsTest : ::testing::Test {
    // Otherwise the "$" set by one test would still apply to the next one in the same process.
    void TearDown() override { SessionCurrency::set("", ""); }
};

// Paid in the shortest form, returned and total with two decimals, each with the session's
// symbol on the side it is written on.
TEST_F(OrderDetailTextsTest, AmountsTakeTheSessionCurrencyOnItsSide) {
    struct Case {
        const char* position;
        const char* paid;
        const char* returned;
        const char* total;
        const char* unitPrice;
    };
    for (const Case& c : {Case{"before", "$10.0", "$2.50", "$7.50", "$2.5"},
                          Case{"after", "10.0$", "2.50$", "7.50$", "2.5$"}}) {
        SCOPED_TRACE(c.position);
        SessionCurrency::set("$", c.position);
        const auto texts = OrderDetailTexts::of(soldOrder("sync"));
        EXPECT_EQ(texts.orderName, "kvel 1-0007");
        EXPECT_EQ(texts.date, "2024-03-05 15:04:05");
        EXPECT_EQ(texts.customer, "Jane Roe");
        EXPECT_EQ(texts.amountPaid, c.paid);
        EXPECT_EQ(texts.amountReturned, c.returned);
        EXPECT_EQ(texts.totalAmount, c.total);
        ASSERT_EQ(texts.lines.size(), 1u);
        EXPECT_EQ(texts.lines[0].name, "Apple Juice");
        // The unit price keeps the digits it was stored with: "2.5" gains the symbol but no second
        // decimal.
        EXPECT_EQ(texts.lines[0].unitPrice, c.unitPrice);
        EXPECT_EQ(texts.lines[0].quantity, "3");
    }
}

TEST_F(OrderDetailTextsTest, OnlyAnUnsentOrderOffersToSyncAndAnEmptyModelShowsBlanks) {
    EXPECT_TRUE(OrderDetailTexts::of(soldOrder("unsync")).canSync);
    EXPECT_FALSE(OrderDetailTexts::of(soldOrder("sync")).canSync);

    auto badTotal = soldOrder("sync");
    // A total that does not read as a number is shown as it stands instead of throwing or turning
    // into zero.
    badTotal.orders->front().amountTotal = "n/a";
    EXPECT_EQ(OrderDetailTexts::of(badTotal).totalAmount, "n/a");

    const auto empty = OrderDetailTexts::of(OrderModel{});
    EXPECT_FALSE(empty.canSync);
    EXPECT_EQ(empty.orderName, "");
    EXPECT_TRUE(empty.lines.empty());
}

}  // namespace
}  // namespace pos
