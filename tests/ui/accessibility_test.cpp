/*
 * Drives the till's screens in the order a cashier meets them and, at each stop, reads the window
 * through the accessibility bus to check that its controls have names. Three tests cover the login
 * and shop list, the day from opening count to closing, and the payment path from cart to receipt.
 * Each step waits for the expected screen before walking it, because a walk taken too early would
 * describe the previous screen or a half-loaded one. Some stops also check the exact wording of
 * cart lines and which texts are announced as live regions.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "accessibility_walk.h"
#include "async/sync_wait.h"
#include "flows/balanceScreen/opening_balance_state.h"
#include "flows/shopSelectionDashboard/shop_selection_bloc.h"
#include "helper/session_currency.h"
#include "main_loop_until.h"
#include "payment_fixture.h"
#include "providers/cart_count_notifier.h"
#include "screens/dashboard/dash_board.h"
#include "screens/login/login_page.h"
#include "screens/splash/splash_page.h"
#include "startup_fixture.h"
#include "support/shop_session.h"
#include "widget_lookup.h"

namespace pos::test {
namespace {

using namespace std::chrono_literals;

// Walks the window as a screen reader sees it and fails on every control without a name.
AccessibilityWalk expectEveryControlNamed(Gtk::Window& window, const std::string& screen) {
    // Pending main loop work is run first so that the walk meets the screen in its current state.
    flushMainLoop();
    AccessibilityWalk walk = walkAccessibility(window);
    EXPECT_TRUE(walk.complete) << screen << ": " << walk.problem;
    // Without this check a walk that found nothing would pass, since an empty list has no unnamed
    // controls either.
    EXPECT_FALSE(walk.controls.empty()) << screen << ": no control was found";
    EXPECT_TRUE(walk.unnamed().empty()) << walk.report(screen);
    return walk;
}

// The list entries of a walk, as a screen reader reads them: "name, quantity * price, amount;".
std::string cartLines(const AccessibilityWalk& walk) {
    // The semicolon closes each entry, so one comparison covers the wording, the order and the
    // number of lines.
    std::string lines;
    for (const auto& control : walk.controls) {
        if (control.role == "list item") {
            lines += control.name + ";";
        }
    }
    return lines;
}

// The politeness must match exactly, while the text may be any part of the region's name; "110.00"
// is thus found inside a longer total label.
bool announces(const AccessibilityWalk& walk, const std::string& politeness,
               const std::string& text) {
    for (const auto& region : walk.live) {
        if (region.politeness == politeness && region.name.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// A missing button ends only this helper, not the test that called it. The main loop is flushed so
// that work queued by the click has run before the next step.
void clickNamed(Gtk::Widget& root, const std::string& name) {
    auto* button = findAs<Gtk::Button>(root, name);
    ASSERT_TRUE(button) << "no button " << name;
    button->clicked();
    flushMainLoop();
}

// The screens of a day against the demo back office, from the login to the closing count.
class AccessibilityTest : public StartupTest {
  protected:
    static constexpr std::int64_t kShop = 1;

    // The currency is process-wide state. Placing "$" before the amount is what makes the
    // dashboard's cart line read "$110.00".
    void SetUp() override {
        SessionCurrency::set("$", "before");
        startOffice();
    }
    void TearDown() override {
        StartupTest::TearDown();
        // Cleared so that the next test in this process does not inherit the currency.
        SessionCurrency::set("", "");
    }
    AccessibilityWalk walk(const std::string& screen) {
        return expectEveryControlNamed(*window, screen);
    }
    void click(const std::string& name) { clickNamed(*window, name); }
    // An ASSERT in a helper returns from the helper alone, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to stop the test on the wrong screen. The message adds the snack bar
    // text, which often tells why a screen did not open.
    void waitTop(const std::string& name) {
        ASSERT_TRUE(waitForTop(name)) << "top is " << topName() << " " << snacks().currentText();
    }
};

TEST_F(AccessibilityTest, LoginAndShopList) {
    show([](ScreenContext& context) { return LoginPage::create(context); });
    ASSERT_NO_FATAL_FAILURE(waitTop("LoginPage"));
    walk("login");
    findAs<Gtk::Entry>(*window, "loginPassword")->set_text("cashier");
    click("loginButton");
    ASSERT_NO_FATAL_FAILURE(waitTop("ShopSelection"));
    // The page can be on top before its shops have arrived; a resume button shows that the list is
    // filled.
    ASSERT_TRUE(waitFor("resumeButton-2"));
    walk("shop list");
}

TEST_F(AccessibilityTest, OpeningCountDashboardTabsAndClosing) {
    signIn();
    Product rice = twoRice();
    // The cart line is stored before the dashboard exists, so the board has to pick it up from the
    // database.
    syncWait(appServices().database().insertCartProduct(rice));
    // A stored catalogue: the grid shows it at once, and the cart beside it.
    std::vector<Product> catalogue{twoRice()};
    syncWait(appServices().database().insertProducts(catalogue));
    syncWait(ShopSelectionBloc::getSession(services(), kShop));
    const CashOpen cashOpen = syncWait(ShopSelectionBloc::getCashOpenData(services(), kShop));
    // The lambda holds its own copy of cashOpen, so it does not depend on when the page is built.
    show([cashOpen](ScreenContext&) { return std::make_unique<DashBoard>(cashOpen); });
    ASSERT_NO_FATAL_FAILURE(waitTop("openingBalanceDialog"));
    walk("opening count");
    click("openingCountButton");
    ASSERT_NO_FATAL_FAILURE(waitTop("countingDialog"));
    walk("counting");
    // Discarding the count leads back to the opening dialog, where the amount is then typed by
    // hand.
    click("countingDiscard");
    ASSERT_NO_FATAL_FAILURE(waitTop("openingBalanceDialog"));
    findAs<Gtk::Entry>(*window, "openingAmountField")->set_text("100");
    click("openSessionButton");
    ASSERT_NO_FATAL_FAILURE(waitTop("DashBoard"));
    // The count is of lines, not pieces: one Rice line with a quantity of 2 gives 1.
    ASSERT_TRUE(runUntil([&] { return app->read<CartCountNotifier>().count() == 1; }));
    // The cart sits beside the grid once the catalogue is shown.
    auto* board = findAs<DashBoard>(*window, "DashBoard");
    ASSERT_TRUE(runUntil([&] {
        return board->homePage()->shownBody() == Glib::ustring("products");
    })) << board->homePage()->shownBody();
    // Two pieces at 55 make 110, shown with two decimals and the currency in front.
    EXPECT_EQ(cartLines(walk("dashboard with the cart")), "Rice, 2 * 55, $110.00;");

    click("searchButton");
    ASSERT_NO_FATAL_FAILURE(waitTop("SearchPage"));
    walk("search");
    navigator().pop();
    ASSERT_NO_FATAL_FAILURE(waitTop("DashBoard"));

    Customer ann;
    ann.id = 4;
    ann.name = "Ann Lee";
    // Holding a cart needs a customer, so one is set directly instead of going through the
    // customer list.
    app->read<CartCountNotifier>().setCustomer(ann);
    click("holdButton");
    ASSERT_NO_FATAL_FAILURE(waitTop("holdCartDialog"));
    walk("hold question");
    click("dialogYes");
    click("holdCartTab");
    // Holding empties the cart, so a count of zero shows that the hold went through.
    ASSERT_TRUE(runUntil([&] { return app->read<CartCountNotifier>().count() == 0; }));
    // The database is drained before the main loop is flushed, so that results it hands to the
    // screen are shown before the walk.
    appServices().database().drain();
    flushMainLoop();
    walk("held carts");
    click("orderTab");
    walk("order history");
    click("moreTab");
    walk("profile");

    click("closeButton");
    ASSERT_NO_FATAL_FAILURE(waitTop("ClosingBalanceScreen"));
    walk("closing");
}

using AccessibilityPaymentTest = PaymentScreenTest;

TEST_F(AccessibilityPaymentTest, CartCustomersPaymentConfirmationAndReceipt) {
    startOffice();
    ASSERT_NO_FATAL_FAILURE(open(500, 900));
    // The fixture leaves the payment page on top of the cart; popping it uncovers the cart page.
    navigator().pop();
    ASSERT_TRUE(waitForTop("CartPage"));
    const AccessibilityWalk cartWalk = expectEveryControlNamed(*window, "cart");
    // Each cart line reads as one list entry: the product, how many at what price, the amount;
    // the total is spoken whenever it changes.
    EXPECT_EQ(cartLines(cartWalk), "Rice, 2 * 55, 110.00$;");
    // Collected only for the failure message, to show which regions the walk did find.
    std::string regions;
    for (const auto& region : cartWalk.live) {
        regions += region.politeness + " " + region.role + " " + region.name + ";";
    }
    EXPECT_TRUE(announces(cartWalk, "polite", "110.00")) << regions;
    click("paymentCell");
    ASSERT_TRUE(waitForTop("PaymentSelectionPage"));
    // The payment methods load after the page appears, and a page that is not mapped has nothing
    // on screen to read.
    ASSERT_TRUE(runUntil([&] { return page()->methodsShown() && page()->get_mapped(); }));
    // Paying with no method chosen is refused in red, and the refusal is spoken at once.
    click("makePaymentButton");
    ASSERT_TRUE(snacks().isShowing());
    const AccessibilityWalk payment = expectEveryControlNamed(*window, "payment");
    // Comparing with the snack bar's own text ties what is spoken to what is shown. Assertive
    // regions interrupt the reader, whereas the cart total is polite and waits its turn.
    EXPECT_TRUE(announces(payment, "assertive", snacks().currentText()));

    click("changeCustomerButton");
    ASSERT_TRUE(waitForTop("CustomerSelectionPage"));
    settle();
    expectEveryControlNamed(*window, "customer list");
    click("addCustomerButton");
    ASSERT_TRUE(waitForTop("AddCustomer"));
    expectEveryControlNamed(*window, "customer form");
    navigator().pop();
    // The payment needs a customer before it can be made; choosing one in the list also leads back
    // to the payment page.
    ASSERT_NO_FATAL_FAILURE(chooseInCustomerList(customer(4, "Ann Lee")));

    click("methodHeader0");
    // The full amount due, 2 * 55, goes into the first method's field, so the payment is covered
    // and the confirmation opens.
    type(0, "110");
    click("makePaymentButton");
    ASSERT_TRUE(waitForTop("OrderConfirmPage"));
    expectEveryControlNamed(*window, "confirmation");
    click("invoiceButton");
    ASSERT_TRUE(waitForTop("InvoicePrintPage"));
    expectEveryControlNamed(*window, "receipt");
}

}  // namespace
}  // namespace pos::test
