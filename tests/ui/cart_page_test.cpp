/*
 * Exercises the cart page through its number pad, the keyboard, window resizes and the payment,
 * customer and hold cells. Most tests store cart lines in the database first, open the page and
 * wait until the shared cart has loaded them, then compare labels, style classes and stored values
 * after each input. The pad tests are one long sequence in which each step builds on the
 * quantities, mode and selected line left by the one before, so inserting a step changes the
 * numbers that follow.
 */
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <algorithm>
#include <any>

#include "async/sync_wait.h"
#include "helper/number_format.h"
#include "main_loop_until.h"
#include "screens/cart/cart_page.h"
#include "screens/paymentSelection/payment_selection_page.h"
#include "screenshot.h"
#include "selling_fixture.h"
#include "storage/database/my_database.h"
#include "widget_lookup.h"

namespace pos::test {
namespace {

// The rate is a fraction: 100 at "0.15" goes with a tax-inclusive price of 115. The caller passes
// both prices, and nothing here checks that they agree.
Product line(std::int64_t id, std::string name, std::int64_t quantity, std::string price,
             std::string taxInclusive, std::string rate) {
    Product product;
    product.id = id;
    product.displayName = std::move(name);
    product.unitCount = quantity;
    product.unitPrice = std::move(price);
    product.priceTaxInclusive = std::move(taxInclusive);
    product.unitTax = std::move(rate);
    product.uomName = "Units";
    return product;
}

class CartPageTest : public SellingScreenTest {
  protected:
    // Green tea: 3 at 100 (115 with tax); coffee: 4 at 5 without tax.
    void openWithTwoLines(int width, int height, bool keyRouter = false) {
        // Stored before the page opens, because the page gets its lines from the database.
        storeCartLines(
            {line(1, "Green tea", 3, "100", "115", "0.15"), line(2, "Coffee", 4, "5", "5", "0.0")});
        open(
            [](ScreenContext&) {
                return std::make_unique<CartPage>(CartPage::Placement::besideGrid);
            },
            width, height, keyRouter);
        // Two lines, not the seven pieces they add up to.
        ASSERT_TRUE(runUntil([&] { return cart().count() == 2; }));
        settle();
    }

    CartPage& page() { return dynamic_cast<CartPage&>(named("CartPage")); }
    // The page returns null for a position past the last line, so use this only for a line known
    // to exist; the test of a removed line asks page().row() directly.
    CartLineRow& row(std::size_t position) { return *page().row(position); }
    static bool selected(Gtk::Widget& widget, const char* style = "pos-cart-line-selected") {
        return widget.get_style_context()->has_class(style);
    }
    bool modeCell(const std::string& name) {
        return selected(named(name), "pos-cart-mode-selected");
    }
    // Reads the database rather than the screen. "(none)" means the line is gone, while an empty
    // string means that it has no price.
    std::string storedPrice(std::int64_t id) {
        for (const auto& stored : syncWait(db.getCartProducts())) {
            if (stored.id == id) return stored.unitPrice.value_or("");
        }
        return "(none)";
    }
};

TEST_F(CartPageTest, PadButtonsEditTheSelectedLine) {
    openWithTwoLines(800, 1280);
    // The total includes tax: 3 * 115 + 4 * 5 = 365.
    EXPECT_EQ(labelOf("cartTotal"), text("total") + ":  365.00");
    EXPECT_EQ(labelOf("cartTaxes"), text("taxes") + ": " + twoDecimals(cart().getTaxAmount()));
    EXPECT_TRUE(selected(row(0)));
    EXPECT_TRUE(modeCell("qtyKey"));
    EXPECT_EQ(dynamic_cast<Gtk::Button&>(named("padKeyPoint")).get_label(), "");
    // The blank key's label shows whether the next digit replaces the value or is added to its
    // end.
    EXPECT_EQ(dynamic_cast<Gtk::Button&>(named("padKeyBlank")).get_label(), "replace");

    // The 2 replaces the quantity 3 and the 5 is appended, giving 25. The line's amount is without
    // tax, 25 * 100 = 2500, while the total counts 25 * 115 + 20 = 2895.
    click("padKey2");
    click("padKey5");
    EXPECT_EQ(row(0).quantityLabel().get_text(), "25 * 100/Units");
    EXPECT_EQ(row(0).amountLabel().get_text(), "$2500.00");
    EXPECT_EQ(labelOf("cartTotal"), text("total") + ":  2895.00");

    click("cartLine1");
    EXPECT_FALSE(selected(row(0)));
    EXPECT_TRUE(selected(row(1)));
    EXPECT_FALSE(named("cartScanButton").get_visible()) << "scan only on the first line";
    // The pad is still appending after the change of line, so the quantity 4 becomes 41 rather
    // than 1.
    click("padKey1");
    EXPECT_EQ(row(1).quantityLabel().get_text(), "41 * 5/Units");

    // The decimal point key has a label only where fractions make sense: it is blank for
    // quantities and "." for discounts.
    click("discKey");
    EXPECT_TRUE(modeCell("discKey"));
    EXPECT_FALSE(modeCell("qtyKey"));
    EXPECT_EQ(dynamic_cast<Gtk::Button&>(named("padKeyPoint")).get_label(), ".");
    click("padKey1");
    click("padKey0");
    EXPECT_EQ(row(1).discountLabel().get_text(), "with 10%");
    // 41 * 5 = 205, less 10% is 184.50.
    EXPECT_EQ(row(1).amountLabel().get_text(), "$184.50");

    click("priceKey");
    // The 7 replaces the old price of 5, so the result is 7.5 and not 57.5.
    for (const char* key : {"padKey7", "padKeyPoint", "padKey5"}) click(key);
    // The cents are typed in order: 7.5 until a second decimal digit comes.
    EXPECT_EQ(row(1).quantityLabel().get_text(), "41 * 7.5/Units");
    EXPECT_EQ(storedPrice(2), "7.5");
    EXPECT_EQ(dynamic_cast<Gtk::Button&>(named("padKeyBlank")).get_label(), "append");
    saveScreenshot(*window, "cart_page_pad");

    click("delKey");
    EXPECT_EQ(storedPrice(2), "0") << "the first delete in Price mode zeroes the price";

    click("qtyKey");
    // The first delete in quantity mode sets 41 to 0 instead of dropping one digit; the second
    // removes the line from both the cart and the database.
    click("delKey");
    EXPECT_EQ(row(1).quantityLabel().get_text(), "0 * 0/Units");
    click("delKey");
    EXPECT_EQ(cart().count(), 1U);
    EXPECT_EQ(page().row(1), nullptr);
    EXPECT_EQ(storedPrice(2), "(none)");
    // Position 1 is still selected but has no line now. The digit must not fall through to the
    // first line, whose quantity stays 25.
    click("padKey9");
    EXPECT_EQ(cart().products()[0]->unitCount, 25) << "no line at the selected position";
}

TEST_F(CartPageTest, KeyboardEditsLikeThePad) {
    openWithTwoLines(800, 1280, true);
    // One digit comes from the main row and one from the keypad, since both must reach the pad.
    pressKey(GDK_KEY_2);
    pressKey(GDK_KEY_KP_5);
    EXPECT_EQ(row(0).quantityLabel().get_text(), "25 * 100/Units");

    pressKey(GDK_KEY_Down);
    EXPECT_TRUE(selected(row(1)));
    pressKey(GDK_KEY_d);
    EXPECT_TRUE(modeCell("discKey"));
    pressKey(GDK_KEY_5);
    pressKey(GDK_KEY_period);
    pressKey(GDK_KEY_5);
    EXPECT_EQ(row(1).discountLabel().get_text(), "with 5.5%");
    // In discount mode each press drops one character: 5.5 loses its last digit, then the point,
    // and 5 remains.
    pressKey(GDK_KEY_BackSpace);
    pressKey(GDK_KEY_BackSpace);
    EXPECT_EQ(row(1).discountLabel().get_text(), "with 5%");

    // A screen on top takes the keys away from the cart.
    issue(navigator().push(std::make_unique<Gtk::Box>()));
    settle();
    // A cart that still listened would take this digit into the discount.
    pressKey(GDK_KEY_0);
    EXPECT_EQ(row(1).discountLabel().get_text(), "with 5%");
}

TEST_F(CartPageTest, TabReachesCustomerAndPaymentButNotThePadKeys) {
    openWithTwoLines(800, 1280, true);
    // Focus moves only in the window that has the keyboard, as a cashier's window does.
    window->get_window()->focus(GDK_CURRENT_TIME);
    ASSERT_TRUE(runUntil([&] { return window->has_toplevel_focus(); }));
    std::vector<std::string> stops;
    for (int i = 0; i < 30; ++i) {
        pressKey(GDK_KEY_Tab);
        // An empty name stands for no focus. The checks ask only which widgets were visited, not
        // in what order.
        stops.push_back(window->get_focus() ? window->get_focus()->get_name() : "");
    }
    EXPECT_NE(std::find(stops.begin(), stops.end(), "customerCell"), stops.end());
    EXPECT_NE(std::find(stops.begin(), stops.end(), "paymentCell"), stops.end());
    EXPECT_TRUE(std::none_of(stops.begin(), stops.end(),
                             [](const std::string& name) { return name.starts_with("padKey"); }));

    // Enter on the focused payment cell (a button clicks once its key is up, or after a
    // moment): a cart without a customer is refused, as by a tap.
    named("paymentCell").grab_focus();
    pressKey(GDK_KEY_Return);
    EXPECT_TRUE(runUntil([&] { return snacks().currentText() == text("pleaseSelectCustomer"); }));
}

TEST_F(CartPageTest, ArrowKeysKeepTheChosenLineInView) {
    std::vector<Product> lines;
    // Enough lines to overflow the list's height, so that reaching the last one needs scrolling.
    for (int n = 1; n <= 40; ++n) {
        lines.push_back(line(n, "Product " + std::to_string(n), 1, "2", "2", "0.0"));
    }
    storeCartLines(lines);
    open([](ScreenContext&) { return std::make_unique<CartPage>(CartPage::Placement::besideGrid); },
         800, 1280, true);
    ASSERT_TRUE(runUntil([&] { return cart().count() == 40; }));
    settle();
    auto adjustment =
        dynamic_cast<Gtk::ScrolledWindow&>(*row(0).get_ancestor(GTK_TYPE_SCROLLED_WINDOW))
            .get_vadjustment();
    for (int n = 0; n < 39; ++n) pressKey(GDK_KEY_Down);
    // The row is fully in view when the scroll offset is at or above its top and the offset plus
    // the visible height reaches its bottom. The offset must also be over 0, which proves that the
    // list moved.
    const auto last = row(39).get_allocation();
    EXPECT_GT(adjustment->get_value(), 0);
    EXPECT_LE(adjustment->get_value(), last.get_y());
    EXPECT_GE(adjustment->get_value() + adjustment->get_page_size(),
              last.get_y() + last.get_height());
}

TEST_F(CartPageTest, PaymentAndHoldNeedLinesAndACustomer) {
    open([](ScreenContext&) { return std::make_unique<CartPage>(CartPage::Placement::besideGrid); },
         800, 1280);
    EXPECT_FALSE(named("cartHoldButton").get_visible());
    EXPECT_EQ(labelOf("customerName"), text("customer"));
    // The cart has neither lines nor a customer here, and the message shows that the missing lines
    // are reported first.
    click("paymentCell");
    EXPECT_EQ(snacks().currentText(), text("emptyCart"));
    EXPECT_EQ(snacks().currentKind(), SnackKind::red);

    cart().addToCart(std::make_shared<Product>(line(1, "Green tea", 1, "100", "115", "0.15")),
                     false);
    settle();
    EXPECT_TRUE(named("cartHoldButton").get_visible());
    // Each old message is removed before the next click. The following two refusals have the same
    // text, so one left over would hide a click that showed nothing.
    snacks().removeCurrentSnackBar();
    click("cartHoldButton");
    EXPECT_EQ(snacks().currentText(), text("pleaseSelectCustomer"));
    snacks().removeCurrentSnackBar();
    click("paymentCell");
    EXPECT_EQ(snacks().currentText(), text("pleaseSelectCustomer"));
    EXPECT_EQ(snacks().currentKind(), SnackKind::red);

    click("customerCell");
    ASSERT_EQ(navigator().top()->get_name(), "CustomerSelectionPage");
    Customer ana;
    ana.name = "Ana Lima";
    // The result is wrapped in an optional because the list has three outcomes: a customer, an
    // empty optional for "done" without a choice, and no result at all for going back.
    navigator().pop(std::optional<Customer>(ana));
    ASSERT_TRUE(runUntil([&] { return cart().customer().has_value(); }));
    settle();
    EXPECT_EQ(labelOf("customerName"), "Ana Lima");

    click("paymentCell");
    // The cast checks that the payment page is on top and gives access to its customer; the
    // assertion stops the test before a null is used.
    auto* payment = dynamic_cast<PaymentSelectionPage*>(navigator().top());
    ASSERT_NE(payment, nullptr);
    EXPECT_EQ(payment->customer()->name, "Ana Lima");
    navigator().pop();
    settle();
    click("cartHoldButton");
    EXPECT_EQ(navigator().top()->get_name(), "holdCartDialog");
    navigator().pop();
    settle();

    // Back from the list leaves the customer; "done" without a choice clears it.
    click("customerCell");
    navigator().pop();
    settle();
    EXPECT_EQ(labelOf("customerName"), "Ana Lima");
    click("customerCell");
    navigator().pop(std::optional<Customer>());
    ASSERT_TRUE(runUntil([&] { return !cart().customer().has_value(); }));
    settle();
    EXPECT_EQ(labelOf("customerName"), text("customer"));
}

TEST_F(CartPageTest, WideWindowShowsTheBodyOnlyUntilTheFullFormWasDrawn) {
    openWithTwoLines(1280, 800);
    // A parent showing all its children, as the grid's page does, leaves the form alone.
    window->show_all();
    settle();
    EXPECT_FALSE(page().showsAppBar());
    // The key area is a third of the window high; the customer cell a quarter of the cart wide.
    EXPECT_NEAR(named("cartKeys").get_allocated_height(), 800 / 3, 1);
    // A quarter of 1280 is 320; the tolerance of 2 leaves room for borders and rounding.
    EXPECT_NEAR(named("customerCell").get_allocated_width(), 1280 / 4, 2);
    EXPECT_NEAR(named("padKey5").get_allocated_width(), 1280 / 6, 2);
    saveScreenshot(*window, "cart_page_wide");

    // The tall window brings up the full form. The wait below covers both the app bar and the
    // state flag, which is set only once the form has been drawn.
    resize(800, 1280);
    // Shown, then drawn: from then on the page keeps its app bar.
    ASSERT_TRUE(runUntil([&] { return page().showsAppBar() && page().state()->fullFormShown; }));
    settle();
    EXPECT_EQ(labelOf("cartTitle"), text("cartPage"));
    EXPECT_TRUE(named("cartScanButton").get_visible());
    // The window is now 1280 high, so a third is 426 instead of the earlier 266.
    EXPECT_NEAR(named("cartKeys").get_allocated_height(), 1280 / 3, 1);
    saveScreenshot(*window, "cart_page_full");

    // Back at the first size, where the page had no app bar before; the same width now gives a
    // different result because the flag is remembered.
    resize(1280, 800);
    EXPECT_TRUE(page().showsAppBar()) << "the full form sticks once drawn";
}

}  // namespace
}  // namespace pos::test
