#include <gtest/gtest.h>

#include <string>

#include "key_tap.h"
#include "main_loop_until.h"
#include "providers/cart_count_notifier.h"
#include "screens/dashboard/dash_board.h"
#include "screens/home/home_page.h"
#include "screens/splash/splash_page.h"
#include "startup_fixture.h"
#include "widget_lookup.h"

namespace pos::test {
namespace {

// The till driven by key presses alone, as they reach the window from a keyboard: no pointer
// event, no widget signal called by the test.
class KeyboardDayTest : public StartupTest {
  protected:
    void SetUp() override {
        StartupTest::SetUp();
        startOffice();
    }

    void showTill(int width, int height) {
        show([](ScreenContext&) { return std::make_unique<SplashPage>(); }, width, height);
        pointerEvents_ = window->signal_event().connect(
            [this](GdkEvent* event) {
                switch (event->type) {
                    case GDK_BUTTON_PRESS:
                    case GDK_BUTTON_RELEASE:
                    case GDK_TOUCH_BEGIN:
                    case GDK_TOUCH_END:
                        ++pointerPresses;
                        break;
                    default:
                        break;
                }
                return false;
            },
            false);
    }

    void TearDown() override {
        pointerEvents_.disconnect();
        StartupTest::TearDown();
    }

    // Keys a person types: far enough apart that none is taken for a scanner's burst.
    void key(guint keyval, GdkModifierType modifiers = GdkModifierType(0)) {
        timeMs_ += 400;
        tapKey(*window, keyval, timeMs_, modifiers);
        flushMainLoop();
    }
    void ctrl(guint keyval) { key(keyval, GDK_CONTROL_MASK); }
    void type(const std::string& text) {
        for (const char c : text) {
            key(gdk_unicode_to_keyval(static_cast<unsigned char>(c)));
        }
    }

    std::string focusName() {
        auto* focus = window->get_focus();
        return focus ? std::string(focus->get_name()) : "";
    }
    // Tabs forward until the named control has the focus; Tab goes round each screen.
    bool tabTo(const std::string& name) {
        for (int presses = 0; presses < 80 && focusName() != name; ++presses) {
            key(GDK_KEY_Tab);
        }
        return focusName() == name;
    }
    void waitTop(const std::string& name) {
        ASSERT_TRUE(waitForTop(name)) << "top is " << topName();
    }
    CartCountNotifier& cart() { return app->read<CartCountNotifier>(); }

    int pointerPresses = 0;

  private:
    std::uint32_t timeMs_ = 10000;
    sigc::connection pointerEvents_;
};

TEST_F(KeyboardDayTest, ASaleFromLoginToTheClosingCountWithTheKeyboardAlone) {
    ASSERT_NO_FATAL_FAILURE(showTill(1280, 720));
    ASSERT_NO_FATAL_FAILURE(waitTop("LoginPage"));
    ASSERT_TRUE(waitFor("loginPassword"));
    ASSERT_TRUE(tabTo("loginPassword"));
    type("cashier");
    key(GDK_KEY_Return);

    // The shop list: the focus waits on the first shop's button.
    ASSERT_NO_FATAL_FAILURE(waitTop("ShopSelection"));
    ASSERT_TRUE(waitFor("newSessionButton-1"));
    ASSERT_TRUE(runUntil([&] { return focusName() == "newSessionButton-1"; })) << focusName();
    key(GDK_KEY_Return);

    // The opening count ignores Escape; Enter in its amount opens the session.
    ASSERT_NO_FATAL_FAILURE(waitTop("openingBalanceDialog"));
    ASSERT_TRUE(runUntil([&] { return focusName() == "openingAmountField"; })) << focusName();
    key(GDK_KEY_Escape);
    EXPECT_EQ(topName(), "openingBalanceDialog");
    key(GDK_KEY_BackSpace);
    type("100");
    key(GDK_KEY_Return);
    ASSERT_NO_FATAL_FAILURE(waitTop("DashBoard"));
    // The whole demo catalogue is in before it is searched.
    ASSERT_TRUE(runUntil(
        [&] {
            auto* home = findAs<HomePage>(*window, "HomePage");
            return home && home->grid().products().size() == 1000;
        },
        std::chrono::seconds(90)));

    // The shortcuts panel over the selling screen; Escape closes it.
    key(GDK_KEY_question, GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK));
    ASSERT_NO_FATAL_FAILURE(waitTop("shortcutsPanel"));
    EXPECT_EQ(focusName(), "shortcutsClose");
    key(GDK_KEY_Escape);
    ASSERT_NO_FATAL_FAILURE(waitTop("DashBoard"));

    // F2: the search takes the typing; Tab reaches the hit, Enter adds it, Escape goes back.
    key(GDK_KEY_F2);
    ASSERT_NO_FATAL_FAILURE(waitTop("SearchPage"));
    ASSERT_TRUE(runUntil([&] { return focusName() == "searchField"; })) << focusName();
    type("Baguette");
    ASSERT_TRUE(waitFor("productTile"))
        << "searched for " << findAs<Gtk::Entry>(*navigator().top(), "searchField")->get_text();
    ASSERT_TRUE(tabTo("productTile"));
    key(GDK_KEY_Return);
    ASSERT_TRUE(runUntil([&] { return cart().count() == 1; }));
    key(GDK_KEY_Escape);
    ASSERT_NO_FATAL_FAILURE(waitTop("DashBoard"));

    // F3: the customer list; Down picks the first customer, Enter takes it.
    key(GDK_KEY_F3);
    ASSERT_NO_FATAL_FAILURE(waitTop("CustomerSelectionPage"));
    ASSERT_TRUE(waitFor("customerRow0"));
    key(GDK_KEY_Down);
    key(GDK_KEY_Return);
    ASSERT_NO_FATAL_FAILURE(waitTop("DashBoard"));
    ASSERT_TRUE(cart().customer().has_value());

    // F4: the payment; the first method has the focus, Enter ticks it and its amount takes the
    // typing, Enter pays.
    key(GDK_KEY_F4);
    ASSERT_NO_FATAL_FAILURE(waitTop("PaymentSelectionPage"));
    ASSERT_TRUE(runUntil([&] { return focusName() == "methodHeader0"; })) << focusName();
    key(GDK_KEY_Return);
    type("1000");
    key(GDK_KEY_Return);
    ASSERT_NO_FATAL_FAILURE(waitTop("OrderConfirmPage"));
    EXPECT_EQ(cart().count(), 0U);

    // Ctrl+P: the receipt; Escape back; Ctrl+N: the next sale.
    ASSERT_TRUE(runUntil([&] { return focusName() == "newOrderButton"; })) << focusName();
    ctrl(GDK_KEY_p);
    ASSERT_NO_FATAL_FAILURE(waitTop("InvoicePrintPage"));
    key(GDK_KEY_Escape);
    ASSERT_NO_FATAL_FAILURE(waitTop("OrderConfirmPage"));
    ctrl(GDK_KEY_n);
    ASSERT_NO_FATAL_FAILURE(waitTop("DashBoard"));
    EXPECT_EQ(navigator().depth(), 1U);

    // F6: the order history holds the sale.
    key(GDK_KEY_F6);
    auto* dashboard = dynamic_cast<DashBoard*>(navigator().top());
    ASSERT_TRUE(dashboard);
    EXPECT_EQ(dashboard->selectedTab(), DashBoard::order);
    key(GDK_KEY_F2);
    ASSERT_NO_FATAL_FAILURE(waitTop("SearchPage"));
    key(GDK_KEY_Escape);
    ASSERT_NO_FATAL_FAILURE(waitTop("DashBoard"));
    EXPECT_EQ(dashboard->selectedTab(), DashBoard::home);

    // The closing count: Tab to "close", Enter; the count's field takes the amount, Enter
    // asks, Enter again closes the session and the shop list is back.
    ASSERT_TRUE(tabTo("closeButton"));
    key(GDK_KEY_Return);
    ASSERT_NO_FATAL_FAILURE(waitTop("ClosingBalanceScreen"));
    ASSERT_TRUE(runUntil([&] { return focusName() == "countedField"; })) << focusName();
    key(GDK_KEY_BackSpace, GDK_CONTROL_MASK);
    type("100");
    key(GDK_KEY_Return);
    ASSERT_NO_FATAL_FAILURE(waitTop("closeSessionDialog"));
    ASSERT_TRUE(runUntil([&] { return focusName() == "dialogYes"; })) << focusName();
    key(GDK_KEY_Return);
    ASSERT_NO_FATAL_FAILURE(waitTop("ShopSelection"));

    EXPECT_EQ(pointerPresses, 0);
}

}  // namespace
}  // namespace pos::test
