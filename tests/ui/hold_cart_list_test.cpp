/*
 * Drives the held-cart screen through a whole application window: carts are held from the
 * dashboard or written to the table first, then shown, resumed or deleted by clicking widgets
 * found by name. Stored carts and products go into the database before open() builds the window,
 * so the till starts with them. The checks compare the provider's list, the cards and the current
 * cart, which must agree after a hold, resume or delete. A wide window shows the details beside
 * the list, while a narrow one pushes them as a page, so the clicks a test needs depend on the
 * size it opens.
 */
#include <gtest/gtest.h>

#include "async/sync_wait.h"
#include "dash_board_fixture.h"
#include "helper/date_format.h"
#include "helper/session_currency.h"
#include "main_loop_until.h"
#include "models/json_fields.h"
#include "providers/hold_cart_provider.h"
#include "screens/holdCart/hold_cart_details.h"
#include "screens/holdCart/hold_cart_list.h"
#include "widget_lookup.h"

namespace pos::test {
namespace {

Customer customerNamed(std::int64_t id, std::string name) {
    Customer customer;
    customer.id = id;
    customer.name = std::move(name);
    return customer;
}

// The one price serves as both the plain and the tax-inclusive price, with zero tax, so a line
// totals price times quantity less the discount. The discount is a percentage held as text: "10"
// on 3 x 10.00 leaves 27. Left out, the line has no discount.
Product heldLine(std::int64_t id, std::string name, std::string unitPrice, std::int64_t quantity,
                 std::optional<std::string> discount = {}) {
    Product product;
    product.id = id;
    product.displayName = std::move(name);
    product.unitPrice = unitPrice;
    product.priceTaxInclusive = unitPrice;
    product.unitTax = "0.0";
    product.unitCount = quantity;
    product.discount = std::move(discount);
    return product;
}

class HoldCartScreenTest : public DashBoardTest {
  protected:
    void SetUp() override {
        DashBoardTest::SetUp();
        // The currency is set through a static call and outlives the test object, which is why
        // TearDown() clears it again.
        SessionCurrency::set("$", "before");
        // A cart held during a test is stamped with this local time, so it can be told from the
        // stored ones, whose dates are written out by hand. The clock does not run on by itself.
        clock.setNow(fromLocal({2026, 3, 5, 13, 5, 9}));
    }
    void TearDown() override {
        DashBoardTest::TearDown();
        SessionCurrency::set("", "");
    }

    // A held cart in the table before the till starts.
    void storeHeld(std::string date, std::optional<Customer> customer,
                   std::vector<Product> products) {
        // The date is given twice, as the insert's own argument and inside the JSON. It is copied
        // into the model, not moved, and both are then read from there.
        HoldCartModel held{date, std::move(customer), std::move(products)};
        syncWait(db.insertHoldCartData(held.date, dumpJson(held.toJson())));
    }

    HoldCartProvider& held() { return app->read<HoldCartProvider>(); }
    HoldCartList& list() { return dynamic_cast<HoldCartList&>(named("HoldCartList")); }
    // A missing widget gives a marker text instead of a null pointer, so the failing comparison
    // prints, for example, "(no dialogTitle)" and names what was looked for.
    std::string label(Gtk::Widget& root, const std::string& name) {
        auto* found = findAs<Gtk::Label>(root, name);
        return found ? std::string(found->get_text()) : "(no " + name + ")";
    }
    // Joins the customers in list order, each closed by a semicolon: Ann and Bo give "Ann;Bo;". A
    // cart without a customer gives "-" and a customer without a name "?". A list not loaded yet
    // reads as "", just like an empty one, so wait for the list before checking for "".
    std::string heldNames() {
        std::string names;
        for (const auto& stored : held().holdCarts().value_or(std::vector<StoredHoldCart>{})) {
            names += (stored.cart.customer ? stored.cart.customer->name.value_or("?") : "-") + ";";
        }
        return names;
    }
    void showHeldCarts() {
        click("holdCartTab");
        // The list is an optional that stays empty until the table has been read. A failed
        // assertion leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
        // as well.
        ASSERT_TRUE(runUntil([&] { return held().holdCarts().has_value(); }));
        settle();
    }
};

TEST_F(HoldCartScreenTest, HoldFromTheDashboardThenResumeWithItsCustomerBesideTheList) {
    seedProducts(2);
    ASSERT_NO_FATAL_FAILURE(open(1280, 800));
    fillCartForAnnLee();
    ASSERT_TRUE(shown("holdButton"));
    click("holdButton");
    // Checked without waiting: the click itself has to put the dialog on top.
    ASSERT_EQ(navigator().top()->get_name(), "holdCartDialog");
    EXPECT_EQ(label(*navigator().top(), "dialogTitle"), "Hold Cart");
    EXPECT_EQ(label(*navigator().top(), "dialogContent"), "Do you want to hold this cart?");
    click("dialogYes");
    settle();
    // Holding must empty the cart and drop its customer, so that the next sale starts fresh.
    EXPECT_EQ(cart().count(), 0U);
    EXPECT_FALSE(cart().customer().has_value());
    EXPECT_EQ(heldNames(), "Ann Lee;");

    ASSERT_NO_FATAL_FAILURE(showHeldCarts());
    ASSERT_EQ(list().cardCount(), 1U);
    EXPECT_TRUE(shown("deleteButton"));
    auto& card = *list().card(0);
    EXPECT_EQ(label(card, "holdCardCustomer"), "Ann Lee");
    EXPECT_EQ(label(card, "holdCardTotal"), "$1.5");
    // 24-hour clock: 13, not 01.
    EXPECT_EQ(label(card, "holdCardDate"), "Date - 2026-03-05 13:05:09");

    // Wide: the list takes a quarter of the window, the details the rest.
    ASSERT_TRUE(list().showsDetailsBeside());
    // A quarter of 1280 is 320. The width is waited for because GTK allocates sizes in a later
    // turn of the main loop.
    ASSERT_TRUE(runUntil([&] { return named("holdCartCards").get_allocated_width() == 320; }));
    auto& details = named("HoldCartDetails");
    EXPECT_EQ(label(details, "holdCustomerLine"), "Customer :  Ann Lee");
    EXPECT_EQ(label(details, "holdDateLine"), "Date :           2026-03-05 13:05:09");
    EXPECT_EQ(label(details, "holdDetailTotal"), "Total-$1.5");
    EXPECT_EQ(findByName(details, "holdCartDeleteButton"), nullptr) << "no delete beside the list";

    click("resumeHoldCartButton");
    settle();
    EXPECT_EQ(cart().count(), 1U);
    ASSERT_TRUE(cart().customer().has_value());
    EXPECT_EQ(cart().customer()->name, "Ann Lee");
    // Resuming takes the cart out of the held list. It was the last one, so the empty state
    // replaces the cards and the delete button goes.
    EXPECT_EQ(heldNames(), "");
    EXPECT_TRUE(shown("noHoldCartItems"));
    EXPECT_TRUE(shown("holdCartEmptyAnimation"));
    EXPECT_EQ(label(*window, "noHoldCartItems"), "No held carts");
    EXPECT_FALSE(shown("deleteButton"));
}

TEST_F(HoldCartScreenTest, ResumingBWhileAIsInTheCartParksAOnTheNarrowLayout) {
    storeHeld("2026-03-05 12:00:00", customerNamed(9, "Bo Berg"),
              {heldLine(31, "Tea", "10.00", 3, "10"), heldLine(32, "Cake", "5", 1)});
    seedProducts(2);
    ASSERT_NO_FATAL_FAILURE(open(500, 900));
    fillCartForAnnLee();
    ASSERT_NO_FATAL_FAILURE(showHeldCarts());
    ASSERT_EQ(list().cardCount(), 1U);
    EXPECT_FALSE(list().showsDetailsBeside());
    // What the cart will total: 3 x 10.00 less 10 %, and 5.
    EXPECT_EQ(label(*list().card(0), "holdCardTotal"), "$32.0");

    list().card(0)->clicked();
    ASSERT_TRUE(runUntil([&] { return navigator().top()->get_name() == "HoldCartDetailsPage"; }));
    settle();
    auto& page = *navigator().top();
    EXPECT_EQ(label(page, "appBarTitle"), "Held Cart Details");
    EXPECT_EQ(label(page, "holdDetailTotal"), "Total-$32.0");
    EXPECT_EQ(label(page, "holdDiscountLine"), "With discount 10%");
    EXPECT_NE(findByName(page, "holdCartDeleteButton"), nullptr);

    // The page's own button, not the one of the details kept for the wide layout.
    findAs<Gtk::Button>(page, "resumeHoldCartButton")->clicked();
    // The details page has to close by itself after resuming; the cast succeeds once the dashboard
    // is on top again.
    ASSERT_TRUE(runUntil([&] { return dynamic_cast<DashBoard*>(navigator().top()) != nullptr; }));
    settle();
    ASSERT_EQ(cart().count(), 2U);
    EXPECT_EQ(cart().products()[0]->displayName, "Tea");
    EXPECT_EQ(cart().products()[0]->unitCount, 3);
    EXPECT_EQ(cart().customer()->name, "Bo Berg");
    // A was parked now, under its own customer; B is no longer held.
    EXPECT_EQ(heldNames(), "Ann Lee;");
    ASSERT_EQ(list().cardCount(), 1U);
    // Ann's cart carries the clock's time, not the 12:00:00 of the cart it changed places with.
    EXPECT_EQ(label(*list().card(0), "holdCardDate"), "Date - 2026-03-05 13:05:09");
}

TEST_F(HoldCartScreenTest, ResumingOverACartWithoutCustomerChangesNothingAndSaysWhy) {
    storeHeld("2026-03-05 12:00:00", customerNamed(9, "Bo Berg"), {heldLine(31, "Tea", "2", 1)});
    seedProducts(2);
    ASSERT_NO_FATAL_FAILURE(open(1280, 800));
    // Put in directly and without a customer: a cart like this cannot be parked, so there is no
    // room for the held one.
    cart().addToCart(home().grid().products()[0], false);
    ASSERT_NO_FATAL_FAILURE(showHeldCarts());
    // In a window this wide the details stand beside the list, so the resume button can be reached
    // without opening a card.
    click("resumeHoldCartButton");
    settle();
    EXPECT_EQ(snacks().currentText(), "Please select a customer");
    EXPECT_EQ(snacks().currentKind(), SnackKind::red);
    // The refusal must leave both sides alone: Bo's cart stays held and the current cart keeps its
    // one product.
    EXPECT_EQ(heldNames(), "Bo Berg;");
    ASSERT_EQ(cart().count(), 1U);
    EXPECT_EQ(cart().products()[0]->displayName, "Product 1");
    EXPECT_FALSE(cart().customer().has_value());
}

TEST_F(HoldCartScreenTest, DeletingTheSecondOfThreeSelectsTheFirst) {
    // Two of them held within the same second.
    storeHeld("2026-03-05 12:00:00", customerNamed(1, "Ann"), {heldLine(31, "Tea", "2", 1)});
    storeHeld("2026-03-05 12:00:00", customerNamed(2, "Bo"), {heldLine(32, "Cake", "3", 1)});
    storeHeld("2026-03-05 12:30:00", customerNamed(3, "Cy"), {heldLine(33, "Pie", "4", 1)});
    seedProducts(1);
    ASSERT_NO_FATAL_FAILURE(open(500, 900));
    ASSERT_NO_FATAL_FAILURE(showHeldCarts());
    ASSERT_EQ(list().cardCount(), 3U);

    // Index 1 is Bo, whose date equals Ann's. A delete that went by the date alone would take
    // Ann's cart too.
    list().card(1)->clicked();
    ASSERT_TRUE(runUntil([&] { return navigator().top()->get_name() == "HoldCartDetailsPage"; }));
    EXPECT_EQ(held().selectedIndex(), 1U);
    click("holdCartDeleteButton");
    ASSERT_EQ(navigator().top()->get_name(), "deleteHoldCartDialog");
    click("dialogCancel");
    ASSERT_TRUE(runUntil([&] { return navigator().top()->get_name() == "HoldCartDetailsPage"; }));
    // Cancelling returns to the details page with the three carts untouched.
    EXPECT_EQ(heldNames(), "Ann;Bo;Cy;");

    click("holdCartDeleteButton");
    click("dialogYes");
    ASSERT_TRUE(runUntil([&] { return dynamic_cast<DashBoard*>(navigator().top()) != nullptr; }));
    settle();
    EXPECT_EQ(heldNames(), "Ann;Cy;");
    // The deleted cart was at index 1; the selection falls back to index 0 and the card there gets
    // the selected style.
    EXPECT_EQ(held().selectedIndex(), 0U);
    ASSERT_EQ(list().cardCount(), 2U);
    EXPECT_TRUE(list().card(0)->get_style_context()->has_class("pos-hold-card-selected"));

    // The table kept the other cart of that second.
    held().setSelectedOrderIndex(1);
    // Reading the table again shows that the delete reached the database and not just the list in
    // memory. The selection made above must outlast this read, because the delete below relies on
    // index 1.
    issue(held().fetchCartProductFromDatabase());
    settle();
    EXPECT_EQ(heldNames(), "Ann;Cy;");

    // The dashboard's delete acts on the selected one, here Cy.
    click("deleteButton");
    ASSERT_EQ(navigator().top()->get_name(), "deleteHoldCartDialog");
    click("dialogYes");
    settle();
    EXPECT_EQ(heldNames(), "Ann;");
    // Read once more from the table, to see that Cy's row is gone there too.
    issue(held().fetchCartProductFromDatabase());
    settle();
    EXPECT_EQ(heldNames(), "Ann;");
}

}  // namespace
}  // namespace pos::test
