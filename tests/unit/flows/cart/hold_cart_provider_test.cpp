/*
 * Exercises parking an open cart in the database and bringing it back, with real tables behind it
 * and a fake clock supplying the dates. A test fills a CartCountNotifier, lets HoldCartProvider
 * move its lines into hold_cart or back, and then compares the provider's list in memory with the
 * rows. Cart and provider share one database, and the tests call settle() before reading what a
 * hold or resume left behind. The last test needs no database: it checks the total and price
 * texts, which depend on the currency set for the session.
 */
#include "providers/hold_cart_provider.h"

#include <gtest/gtest.h>

#include "async/fake_clock.h"
#include "helper/date_format.h"
#include "helper/session_currency.h"
#include "unit/storage/database_test_support.h"

namespace pos::test {
namespace {

using Strings = std::vector<std::string>;

// Takes the unit price and the tax-inclusive price separately because the totals at the end of the
// file read different ones. Each call makes a new object, so two calls with the same id give the
// cart two products that match by id and not by address.
std::shared_ptr<Product> line(std::int64_t id, std::string unitPrice, std::string inclusive,
                              std::int64_t quantity, std::optional<std::string> discount = {}) {
    auto product = std::make_shared<Product>(makeProduct(id, "P" + std::to_string(id)));
    product->unitPrice = std::move(unitPrice);
    product->priceTaxInclusive = std::move(inclusive);
    product->unitCount = quantity;
    product->discount = std::move(discount);
    return product;
}

Customer customerNamed(std::int64_t id, std::string name) {
    Customer customer;
    customer.id = id;
    customer.name = std::move(name);
    return customer;
}

class HoldCartTest : public DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        cart = std::make_unique<CartCountNotifier>(db(), clock);
        held = std::make_unique<HoldCartProvider>(db());
        // Lets the loading started by the two constructors finish, so that a test begins with a
        // list that has been read, even if it is empty.
        settle();
    }
    void TearDown() override {
        // Both objects were built on db(), so they go before the base class takes the database
        // down.
        held.reset();
        cart.reset();
        DatabaseTest::TearDown();
    }

    // Fills the cart with one line for the customer and holds it.
    void holdFor(std::int64_t productId, std::optional<Customer> customer) {
        cart->addToCart(line(productId, "10", "11", 1), false);
        cart->setCustomer(std::move(customer));
        // A failed ASSERT leaves only this helper, not the test that called it; the test would run
        // on with nothing held.
        ASSERT_TRUE(held->holdCart(*cart));
        settle();
    }

    Strings heldCustomers() const {
        Strings names;
        // A list that has not been loaded yet and a loaded list without carts both come out as no
        // names. A cart without a customer shows as "-", a customer without a name as "?".
        for (const auto& stored : held->holdCarts().value_or(std::vector<StoredHoldCart>{})) {
            names.push_back(stored.cart.customer ? stored.cart.customer->name.value_or("?") : "-");
        }
        return names;
    }

    // One text per row, id first: "2:1" is product 2 with one unit.
    Strings cartRows() { return column("SELECT id || ':' || unit_count FROM cart"); }

    // The date is given in local parts and the expected texts are local too. It stands still
    // unless a test advances it, so carts held without an advance get the same date.
    FakeClock clock{fromLocal({2026, 3, 5, 13, 5, 9})};
    std::unique_ptr<CartCountNotifier> cart;
    std::unique_ptr<HoldCartProvider> held;
};

TEST_F(HoldCartTest, HoldingStoresTheCartDatedToTheSecondThenEmptiesIt) {
    EXPECT_TRUE(held->holdCarts().has_value());
    EXPECT_FALSE(held->hasHeldCarts());
    // The three answers of checkHold follow the state of the cart: no lines, then lines without a
    // customer, then both present.
    EXPECT_EQ(held->checkHold(*cart), HoldCartProvider::HoldCheck::NothingToHold);
    cart->addToCart(line(1, "10", "11", 1), false);
    // Adding the same product again raises the quantity of its line. The cart therefore still
    // counts 1 line below, and the held copy has unitCount 2.
    cart->addToCart(line(1, "10", "11", 1), false);
    EXPECT_EQ(held->checkHold(*cart), HoldCartProvider::HoldCheck::NeedsCustomer);
    // A refused hold must leave the line where it is, which the count after it confirms.
    EXPECT_FALSE(held->holdCart(*cart));
    EXPECT_EQ(cart->count(), 1u);

    cart->setCustomer(customerNamed(4, "Ann"));
    EXPECT_EQ(held->checkHold(*cart), HoldCartProvider::HoldCheck::Ask);
    ASSERT_TRUE(held->holdCart(*cart));
    // The cart in memory is empty as soon as holdCart returns, before settle(); the cart rows are
    // checked only after it.
    EXPECT_EQ(cart->count(), 0u);
    EXPECT_FALSE(cart->customer());
    settle();
    ASSERT_EQ(heldCustomers(), Strings{"Ann"});
    const HoldCartModel& stored = held->holdCarts()->front().cart;
    EXPECT_EQ(stored.date, "2026-03-05 13:05:09");
    EXPECT_EQ(column("SELECT date FROM hold_cart"), Strings{"2026-03-05 13:05:09"});
    ASSERT_EQ(stored.products->size(), 1u);
    EXPECT_EQ(stored.products->front().unitCount, 2);
    EXPECT_TRUE(cartRows().empty());
}

TEST_F(HoldCartTest, ResumingBWhileACartIsOpenParksThatCartAndInstallsB) {
    holdFor(2, customerNamed(2, "B"));
    cart->addToCart(line(1, "10", "11", 3), false);
    cart->setCustomer(customerNamed(1, "A"));
    // Moves the clock off the date of B, so the 13:06:09 expected below can only come from the
    // moment A was parked and not from B's 13:05:09.
    clock.advance(std::chrono::minutes(1));

    held->setSelectedOrderIndex(0);
    // No value means that the resume went through; a refusal returns a text key instead.
    EXPECT_EQ(held->resumeSelectedCart(*cart), std::nullopt);
    settle();
    EXPECT_EQ(heldCustomers(), Strings{"A"});
    EXPECT_EQ(held->holdCarts()->front().cart.date, "2026-03-05 13:06:09");
    EXPECT_EQ(cart->customer()->name, "B");
    ASSERT_EQ(cart->count(), 1u);
    EXPECT_EQ(cart->products()[0]->id, 2);
    // The row of product 1 with its 3 units is gone and B's single unit has taken its place, so
    // the table was replaced and not added to.
    EXPECT_EQ(cartRows(), Strings{"2:1"});
}

TEST_F(HoldCartTest, ResumingIntoAnEmptyCartParksNothing) {
    holdFor(2, customerNamed(2, "B"));
    // No index is set here, so the cart resumed is the one at the position the provider selects by
    // itself. The open cart has no lines, and hold_cart must end up empty instead of gaining a row
    // for it.
    EXPECT_EQ(held->resumeSelectedCart(*cart), std::nullopt);
    settle();
    EXPECT_FALSE(held->hasHeldCarts());
    EXPECT_TRUE(column("SELECT id FROM hold_cart").empty());
    EXPECT_EQ(cart->customer()->name, "B");
    EXPECT_EQ(cartRows(), Strings{"2:1"});
}

TEST_F(HoldCartTest, ResumingOverACartWithoutCustomerChangesNothingAndSaysWhy) {
    holdFor(2, customerNamed(2, "B"));
    cart->addToCart(line(1, "10", "11", 1), false);
    // The open cart has a line but no customer, so it cannot be parked. The resume has to stop
    // before touching either side: B stays held and product 1 stays in the cart.
    EXPECT_EQ(held->resumeSelectedCart(*cart), std::string("pleaseSelectCustomer"));
    settle();
    EXPECT_EQ(heldCustomers(), Strings{"B"});
    EXPECT_EQ(column("SELECT count(*) FROM hold_cart"), Strings{"1"});
    EXPECT_FALSE(cart->customer());
    EXPECT_EQ(cartRows(), Strings{"1:1"});
}

TEST_F(HoldCartTest, DeletingTheSecondOfThreeSelectsTheFirst) {
    for (int i = 1; i <= 3; ++i) {
        holdFor(i, customerNamed(i, "C" + std::to_string(i)));
        // Gives the three carts different dates, one second apart, so this test does not depend on
        // how equal dates are told apart.
        clock.advance(std::chrono::seconds(1));
    }
    held->setSelectedOrderIndex(1);
    // Removes C2 at index 1. C3 moves up to that index, yet the selection goes to 0 and not to the
    // cart that moved up.
    held->removeCurrentCartHold();
    EXPECT_EQ(held->selectedIndex(), 0u);
    EXPECT_EQ(heldCustomers(), (Strings{"C1", "C3"}));
    // The setter accepts an index past the two remaining carts; selectedCart then gives a null
    // pointer, which callers have to expect.
    held->setSelectedOrderIndex(5);
    EXPECT_EQ(held->selectedCart(), nullptr);
    held->removeCurrentCartHold();  // nothing at that index: nothing removed
    // Reads the list again from the table, so the comparison covers the stored rows and not just
    // the list in memory.
    issue(held->fetchCartProductFromDatabase());
    settle();
    EXPECT_EQ(heldCustomers(), (Strings{"C1", "C3"}));
}

// Two carts held within the same second share their date; removing one keeps the other.
TEST_F(HoldCartTest, CartsHeldInTheSameSecondAreRemovedOneByOne) {
    holdFor(1, customerNamed(1, "First"));
    holdFor(2, customerNamed(2, "Second"));
    ASSERT_EQ(heldCustomers(), (Strings{"First", "Second"}));
    // With equal dates, a removal that went by the date alone would take both carts.
    held->setSelectedOrderIndex(0);
    held->removeCurrentCartHold();
    issue(held->fetchCartProductFromDatabase());
    settle();
    EXPECT_EQ(heldCustomers(), Strings{"Second"});

    // Resuming the other one, into a cart parked in that same second, removes only it.
    cart->addToCart(line(3, "10", "11", 1), false);
    // The clock has not moved since the start, so Third is parked under the same date as Second,
    // which is leaving the list. Removing by date would lose Third as well.
    cart->setCustomer(customerNamed(3, "Third"));
    EXPECT_EQ(held->resumeSelectedCart(*cart), std::nullopt);
    settle();
    EXPECT_EQ(heldCustomers(), Strings{"Third"});
}

// A load issued before a removal must not bring the removed cart back.
TEST_F(HoldCartTest, LoadIssuedBeforeARemovalDoesNotUndoIt) {
    holdFor(1, customerNamed(1, "First"));
    holdFor(2, customerNamed(2, "Second"));
    // There is deliberately no settle() between the load and the removal: the load has to be still
    // under way when First is removed.
    issue(held->fetchCartProductFromDatabase());
    held->removeCurrentCartHold();
    settle();
    EXPECT_EQ(heldCustomers(), Strings{"Second"});
}

// A hold or a resume cut short (here by a statement the file refuses, as a crash would cut it)
// leaves every product in exactly one place: the cart or one held cart.
TEST_F(HoldCartTest, AHoldOrResumeCutShortLeavesEveryProductInOnePlace) {
    // The field refused holds the timing, event and table of a trigger, which is pasted into the
    // CREATE TRIGGER statement below.
    struct Case {
        const char* what;
        const char* refused;
        bool resume;
    };
    const Case cases[] = {
        {"hold, the cart not emptied", "BEFORE DELETE ON cart", false},
        {"resume, the held cart not removed", "BEFORE DELETE ON hold_cart", true},
        {"resume, the held lines not stored", "BEFORE INSERT ON cart", true},
    };
    // Where a product is: its cart row and the held carts that list it.
    const auto places = [&](std::int64_t id) {
        const std::string product = std::to_string(id);
        return column("SELECT (SELECT COUNT(*) FROM cart WHERE id = " + product +
                      ") + (SELECT COUNT(*) FROM hold_cart, json_each(holdModelList, "
                      "'$.products') WHERE json_extract(value, '$.id') = " +
                      product + ")");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        held.reset();
        cart.reset();
        // The trigger has to go first, because the one left by the previous case would refuse one
        // of these deletes.
        execRaw("DROP TRIGGER IF EXISTS refuse; DELETE FROM cart; DELETE FROM hold_cart");
        cart = std::make_unique<CartCountNotifier>(db(), clock);
        held = std::make_unique<HoldCartProvider>(db());
        settle();
        if (c.resume) {
            // B must be held before the trigger exists, since holding inserts into cart and
            // deletes from it, which the trigger could refuse.
            holdFor(2, customerNamed(2, "B"));
        }
        cart->addToCart(line(1, "10", "11", 1), false);
        cart->setCustomer(customerNamed(1, "A"));
        settle();
        // The trigger fires for each row touched, so it needs the rows prepared above. ABORT makes
        // that statement fail, which stands in for the till stopping at that point.
        execRaw(std::string("CREATE TRIGGER refuse ") + c.refused +
                " BEGIN SELECT RAISE(ABORT, 'refused'); END");

        // Both calls report success although the database refuses a statement, so their results
        // prove nothing about the tables; places() is what decides.
        if (c.resume) {
            EXPECT_EQ(held->resumeSelectedCart(*cart), std::nullopt);
        } else {
            ASSERT_TRUE(held->holdCart(*cart));
        }
        EXPECT_EQ(places(1), Strings{"1"});
        if (c.resume) {
            EXPECT_EQ(places(2), Strings{"1"});
        }
    }
}

TEST(HoldCartTotals, ListTotalIsWhatTheCartWillTotalDetailTotalUsesUnitPrices) {
    // The currency belongs to the session and not to this test, so the last line sets it back to
    // empty texts for whatever runs next in the process.
    SessionCurrency::set("$", "after");
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<Product>> lines;
        const char* listText;
        const char* detailText;
    };
    // The list total takes tax-inclusive prices and the detail total unit prices, both less the
    // discount in percent: 3 x 10 less 10% is 27.0, and 3 x 8 less 10% is 21.6. The list text puts
    // the symbol in front even when it is set to "after". Adding 3.74 three times in binary does
    // not give exactly 11.22, so that case shows that the text is rounded.
    const Case cases[] = {
        {"3 x 10", {line(1, "8", "10", 3)}, "$30.0", "24.0$"},
        {"two products, 3 each", {line(1, "8", "10", 3), line(2, "4", "5", 3)}, "$45.0", "36.0$"},
        {"discounted", {line(1, "8", "10", 3, "10")}, "$27.0", "21.6$"},
        {"empty discount", {line(1, "8", "10", 2, "")}, "$20.0", "16.0$"},
        {"no products", {}, "$0.0", "0.0$"},
        {"a sum with binary noise",
         {line(1, "3.74", "3.74", 1), line(2, "3.74", "3.74", 1), line(3, "3.74", "3.74", 1)},
         "$11.22",
         "11.22$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HoldCartModel model;
        model.date = "2026-03-05 13:05:09";
        // Creates an empty list, so "no products" differs from noList below, whose list is absent.
        // Both must total 0.
        model.products.emplace();
        for (const auto& l : c.lines) model.products->push_back(*l);
        EXPECT_EQ(HoldCartProvider::listTotalText(model), c.listText);
        EXPECT_EQ(HoldCartProvider::detailTotalText(model), c.detailText);
    }
    HoldCartModel noList;
    EXPECT_EQ(HoldCartProvider::listTotal(noList), 0.0);
    Product unpriced;
    unpriced.unitPrice.reset();
    // With the symbol after the amount, a missing price reads as 0; with the symbol in front, the
    // symbol stands alone.
    EXPECT_EQ(HoldCartProvider::unitPriceText(unpriced), "0$");
    SessionCurrency::set("€", "before");
    EXPECT_EQ(HoldCartProvider::unitPriceText(unpriced), "€");
    EXPECT_EQ(HoldCartProvider::listTotalText(noList), "€0.0");
    SessionCurrency::set("", "");
}

}  // namespace
}  // namespace pos::test
