/*
 * Checks the cart's price arithmetic, its line handling, and the copy it keeps in the database.
 * Most tests open a cart over the fixture's database, change it through its methods, and compare
 * the lines in memory with the rows of the cart table. Listeners are counted to see when a change
 * is announced. Replacing the whole cart also involves the hold_cart table, where the previous
 * lines are parked as JSON.
 */
#include "providers/cart_count_notifier.h"

#include <gtest/gtest.h>

#include <cmath>

#include "async/fake_clock.h"
#include "helper/date_format.h"
#include "models/holdCart/hold_cart_model.h"
#include "unit/storage/database_test_support.h"

namespace pos::test {
namespace {

// Prices, rate and discount are passed as text, the way the product stores them, so tests can use
// forms such as "100.0", "NaN" or an empty discount.
std::shared_ptr<Product> line(std::int64_t id, std::string unitPrice, std::string inclusive,
                              std::string rate, std::int64_t quantity,
                              std::optional<std::string> discount) {
    auto product = std::make_shared<Product>(makeProduct(id, "P" + std::to_string(id)));
    product->unitPrice = std::move(unitPrice);
    product->priceTaxInclusive = std::move(inclusive);
    product->unitTax = std::move(rate);
    product->unitCount = quantity;
    product->discount = std::move(discount);
    return product;
}

Customer customerNamed(std::string name) {
    Customer customer;
    customer.id = 9;
    customer.name = std::move(name);
    return customer;
}

class CartTest : public DatabaseTest {
  protected:
    // A cart over the test's database, loaded.
    std::unique_ptr<CartCountNotifier> openCart() {
        // Opening a cart starts reading its stored lines; settle lets that finish before a test
        // looks at them.
        auto cart = std::make_unique<CartCountNotifier>(db(), clock);
        settle();
        return cart;
    }

    std::vector<std::string> cartRows() {
        return column("SELECT id || ':' || unit_count FROM cart");
    }

    // A fixed local time, which the parked cart's date must reproduce.
    FakeClock clock{fromLocal({2026, 3, 5, 13, 5, 9})};
};

TEST(CartTotals, LineAmountAndTax) {
    struct Case {
        const char* what;
        std::shared_ptr<Product> line;
        double finalPrice;
        double tax;
    };
    // First case: 115 x 2 = 230, less 10 % is 207. Tax depends on the price texts: equal texts
    // mean no tax even at a rate of 0.15, while "100" against "100.0" is taxed at 15. A zero price
    // times an infinite rate is NaN, and that must come out as 0.
    const Case cases[] = {
        // The tax is what the discounted total really holds: 0.15 x 100 x 2, less 10 %.
        {"discounted", line(1, "100", "115", "0.15", 2, "10"), 207.0, 27.0},
        {"empty discount", line(1, "100", "115", "0.15", 2, ""), 230.0, 30.0},
        {"no discount", line(1, "100", "115", "0.15", 2, std::nullopt), 230.0, 30.0},
        {"zero price", line(1, "0", "0", "0.0", 3, "10"), 0.0, 0.0},
        {"same price texts", line(1, "100", "100", "0.15", 1, std::nullopt), 100.0, 0.0},
        {"texts differ, same value", line(1, "100", "100.0", "0.15", 1, std::nullopt), 100.0, 15.0},
        {"infinite rate", line(1, "0", "5", "Infinity", 1, std::nullopt), 5.0, 0.0},
        {"NaN rate", line(1, "0.0", "0", "NaN", 2, "5"), 0.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(CartCountNotifier::calculateFinalPrice(*c.line), c.finalPrice);
        EXPECT_DOUBLE_EQ(CartCountNotifier::calculateTax(*c.line), c.tax);
    }
}

TEST_F(CartTest, EmptyCartHasNoTotals) {
    auto cart = openCart();
    EXPECT_EQ(cart->count(), 0u);
    EXPECT_EQ(cart->getTotalAmount(), 0.0);
    EXPECT_EQ(cart->getTaxAmount(), 0.0);
}

TEST_F(CartTest, TotalsAddUpTheLinesAndNeverCarryNaN) {
    auto cart = openCart();
    cart->addToCart(line(1, "100", "115", "0.15", 2, "10"), true);
    cart->addToCart(line(2, "0", "5", "Infinity", 1, std::nullopt), true);
    EXPECT_DOUBLE_EQ(cart->getTotalAmount(), 212.0);
    // The second line's tax would be NaN and would spoil the whole sum, so it has to count as 0:
    // 27 + 0.
    EXPECT_DOUBLE_EQ(cart->getTaxAmount(), 27.0);
}

TEST_F(CartTest, SameGridRecordTwiceIsOneLineOfTwoThatNeverChangesTheGrid) {
    auto cart = openCart();
    auto tile = line(4, "10", "11.5", "0.15", 7, std::nullopt);
    // With false, a new line starts at one whatever the record holds, so two taps give 2 and not 8
    // or 14.
    cart->addToCart(tile, false);
    cart->addToCart(tile, false);
    ASSERT_EQ(cart->count(), 1u);
    EXPECT_EQ(cart->products()[0]->unitCount, 2);
    EXPECT_EQ(cartRows(), std::vector<std::string>{"4:2"});

    // A price given to one customer is not the next customer's price.
    auto edited = cart->products()[0];
    edited->unitPrice = "1";
    edited->discount = "50";
    cart->updateCartProduct(edited);
    // The cart works on its own copy, so neither the edit nor the quantity reaches the grid's
    // record.
    EXPECT_EQ(tile->unitPrice, "10");
    EXPECT_EQ(tile->unitCount, 7);
    EXPECT_FALSE(tile->discount);
}

TEST_F(CartTest, AChosenPriceListRepricesTheLinesItNamesAndStoresThem) {
    auto cart = openCart();
    cart->addToCart(line(4, "10", "11.5", "0.15", 1, std::nullopt), false);
    cart->addToCart(line(5, "20", "23", "0.15", 1, std::nullopt), false);
    int heard = 0;
    // Connected after both lines are in, so only the repricing is counted.
    cart->signalChanged().connect([&] { ++heard; });
    PriceListItem list;
    list.data = std::vector<PricelistData>{{.productId = 5, .price = 18}};
    cart->repriceLines(list);
    settle();
    EXPECT_EQ(cart->products()[0]->unitPrice, "10");
    EXPECT_EQ(cart->products()[1]->unitPrice, "18.0");
    EXPECT_EQ(column("SELECT unit_price FROM cart WHERE id = 5"), std::vector<std::string>{"18.0"});
    EXPECT_EQ(heard, 1);
    cart->repriceLines(list);
    EXPECT_EQ(heard, 1) << "nothing changed, nothing to redraw";
}

TEST_F(CartTest, AfterRestartATapRaisesTheStoredLine) {
    // This cart is gone by the end of the statement; the stored row is all that the next one can
    // start from.
    openCart()->addToCart(line(4, "10", "11.5", "0.15", 1, std::nullopt), false);
    settle();

    auto cart = openCart();
    ASSERT_EQ(cart->count(), 1u);
    // A new record with the same id, so the match with the stored line cannot rest on the object
    // itself.
    auto tile = line(4, "10", "11.5", "0.15", 1, std::nullopt);
    cart->addToCart(tile, false);
    ASSERT_EQ(cart->count(), 1u);
    EXPECT_EQ(cart->products()[0]->unitCount, 2);
    EXPECT_EQ(cartRows(), std::vector<std::string>{"4:2"});
}

TEST_F(CartTest, ScanKeepsTheCatalogueQuantityThenRaisesTheLine) {
    auto cart = openCart();
    cart->addToCart(line(5, "10", "11.5", "0.15", 3, std::nullopt), true);
    EXPECT_EQ(cart->products()[0]->unitCount, 3);
    cart->addToCart(line(5, "10", "11.5", "0.15", 3, std::nullopt), true);
    ASSERT_EQ(cart->count(), 1u);
    // With true, the first add keeps the quantity of 3, and each repeat adds one, so this is 4 and
    // not 6.
    EXPECT_EQ(cart->products()[0]->unitCount, 4);
    EXPECT_EQ(cartRows(), std::vector<std::string>{"5:4"});
}

TEST_F(CartTest, RemovedLineComesBackFreshFromATap) {
    auto cart = openCart();
    auto tile = line(6, "10", "11.5", "0.15", 1, std::nullopt);
    cart->addToCart(tile, false);
    cart->addToCart(tile, false);
    auto edited = cart->products()[0];
    edited->discount = "10";
    cart->updateCartProduct(edited);
    EXPECT_EQ(column("SELECT discount FROM cart"), std::vector<std::string>{"10"});

    cart->removeFromCart(edited);
    EXPECT_EQ(cart->count(), 0u);
    EXPECT_TRUE(cartRows().empty());

    cart->addToCart(tile, false);
    // The earlier quantity of 2 and the discount went with the removed line; the tap starts again
    // from the grid's record.
    EXPECT_EQ(cart->products()[0]->unitCount, 1);
    EXPECT_FALSE(cart->products()[0]->discount);
    EXPECT_EQ(cartRows(), std::vector<std::string>{"6:1"});
}

TEST_F(CartTest, UpdateListParksTheCartThenInstallsTheNewOne) {
    auto cart = openCart();
    cart->addToCart(line(1, "10", "11.5", "0.15", 1, std::nullopt), false);
    cart->setCustomer(customerNamed("Old"));
    int notified = 0;
    cart->signalChanged().connect([&] { ++notified; });

    // The arguments are the new lines, the customer to park the present cart under, and the
    // customer of the new cart.
    ASSERT_TRUE(cart->updateList(
        {line(2, "1", "1", "0", 2, std::nullopt), line(3, "1", "1", "0", 1, std::nullopt)},
        customerNamed("Held"), customerNamed("New")));
    // Replacing the cart announces two changes, not one.
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(cart->customer()->name, "New");
    EXPECT_EQ(cart->count(), 2u);
    // The new lines keep the quantities they came with; they are not reset to one as on a tap.
    EXPECT_EQ(cartRows(), (std::vector<std::string>{"2:2", "3:1"}));

    auto held = column("SELECT holdModelList FROM hold_cart");
    ASSERT_EQ(held.size(), 1u);
    auto parked = HoldCartModel::fromJson(*parseJsonText(held[0]));
    EXPECT_EQ(parked.date, "2026-03-05 13:05:09");
    EXPECT_EQ(column("SELECT date FROM hold_cart"), std::vector<std::string>{parked.date});
    // The parked cart carries the hold customer given in the call, not "Old", who was set on the
    // cart.
    EXPECT_EQ(parked.customer->name, "Held");
    ASSERT_EQ(parked.products->size(), 1u);
    EXPECT_EQ(parked.products->at(0).id, 1);
}

TEST_F(CartTest, UpdateListWithoutAHoldCustomerChangesNothing) {
    auto cart = openCart();
    cart->addToCart(line(1, "10", "11.5", "0.15", 1, std::nullopt), false);
    cart->setCustomer(customerNamed("Old"));
    int notified = 0;
    cart->signalChanged().connect([&] { ++notified; });

    // A cart with lines needs a hold customer. Without one the call returns false before it
    // touches lines, customer, tables or listeners.
    EXPECT_FALSE(cart->updateList({line(2, "1", "1", "0", 1, std::nullopt)}, std::nullopt,
                                  customerNamed("New")));
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(cart->customer()->name, "Old");
    EXPECT_EQ(cartRows(), std::vector<std::string>{"1:1"});
    EXPECT_TRUE(column("SELECT date FROM hold_cart").empty());
}

TEST_F(CartTest, UpdateListOnAnEmptyCartParksNothing) {
    auto cart = openCart();
    // With no lines there is nothing to park, so the missing hold customer is no obstacle; the
    // missing new customer leaves the cart without one.
    EXPECT_TRUE(
        cart->updateList({line(2, "1", "1", "0", 1, std::nullopt)}, std::nullopt, std::nullopt));
    EXPECT_FALSE(cart->customer());
    EXPECT_EQ(cartRows(), std::vector<std::string>{"2:1"});
    EXPECT_TRUE(column("SELECT date FROM hold_cart").empty());
}

// A read issued from the listener runs before the operation's write, so it shows the table as
// it was: proof that listeners hear of the change before the write is issued.
TEST_F(CartTest, ListenersHearBeforeTheWriteIsIssued) {
    auto cart = openCart();
    auto tile = line(8, "10", "11.5", "0.15", 1, std::nullopt);
    // The reads are issued inside the listener but awaited after all three operations; their place
    // in the order is fixed when they are issued.
    std::vector<Task<std::vector<Product>>> seen;
    cart->signalChanged().connect([&] { seen.push_back(db().getCartProducts()); });

    cart->addToCart(tile, false);
    cart->addToCart(tile, false);
    // Removal is given the grid's record, not the cart's own copy, and still finds the line.
    cart->removeFromCart(tile);
    std::vector<std::size_t> rows;
    std::vector<std::int64_t> quantities;
    for (auto& read : seen) {
        auto products = syncWait(std::move(read));
        rows.push_back(products.size());
        quantities.push_back(products.empty() ? 0 : products[0].unitCount);
    }
    // The first add sees an empty table, the second sees one line of quantity 1, and the removal
    // still sees that line with quantity 2.
    EXPECT_EQ(rows, (std::vector<std::size_t>{0, 1, 1}));
    EXPECT_EQ(quantities, (std::vector<std::int64_t>{0, 1, 2}));
}

}  // namespace
}  // namespace pos::test
