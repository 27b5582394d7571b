/*
 * Presses keys on the selling screen and checks where they lead: the page on top, the selected
 * tab, the message shown, the widget with the focus. Presses go through key(), which stamps, sends
 * and settles each one, so the checks after it can mostly read the state directly; runUntil covers
 * page changes and answers that may come later. Each test seeds its products before it opens the
 * screen.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "async/task.h"
#include "dash_board_fixture.h"
#include "engine/confirm_dialog.h"
#include "key_tap.h"
#include "main_loop_until.h"
#include "widget_lookup.h"

namespace pos::test {
namespace {

class KeyboardShortcutsTest : public DashBoardTest {
  protected:
    // Times are made up and move 400 ms per press, so the first press carries 10400 and the second
    // 10800. Presses much closer together could pass for a scanner's burst.
    void key(guint keyval, GdkModifierType modifiers = GdkModifierType(0)) {
        timeMs_ += 400;
        tapKey(*window, keyval, timeMs_, modifiers);
        settle();
    }
    // An empty page stack gives "", so a comparison fails with a readable message instead of
    // dereferencing null.
    std::string topName() {
        auto* top = navigator().top();
        return top ? std::string(top->get_name()) : "";
    }
    std::string focusName() {
        auto* focus = window->get_focus();
        return focus ? std::string(focus->get_name()) : "";
    }
    std::string tooltip(const std::string& name) { return named(name).get_tooltip_text(); }

  private:
    // Time of the last press in milliseconds; it starts over for each test, because gtest builds a
    // new fixture object.
    std::uint32_t timeMs_ = 10000;
};

// The sale's steps answer their keys whether the cart is beside the grid or not, and refuse
// with the cart page's own messages.
class SaleKeysTest : public KeyboardShortcutsTest {
  protected:
    // The order matters: the empty cart is refused first, then a cart without a customer, and only
    // then do the tabs change.
    void checkSaleKeys(int width, int height) {
        seedProducts(4);
        ASSERT_NO_FATAL_FAILURE(open(width, height));

        key(GDK_KEY_F4);
        EXPECT_EQ(snacks().currentText(), "The cart is empty");
        EXPECT_EQ(topName(), "DashBoard");

        // With a product in the cart, the refusal moves on from the empty cart to the missing
        // customer.
        cart().addToCart(home().grid().products()[0], false);
        settle();
        key(GDK_KEY_F5);
        EXPECT_EQ(snacks().currentText(), "Please select a customer");
        key(GDK_KEY_F4);
        EXPECT_EQ(snacks().currentKind(), SnackKind::red);
        EXPECT_EQ(topName(), "DashBoard");

        // From another tab the keys still act on the sale.
        // A tab opened by its key takes the keyboard with it.
        const auto focusIn = [&](int tab) {
            // True when the focus lies anywhere inside the tab's page; no focus at all counts as
            // false.
            auto* focus = window->get_focus();
            return focus && focus->is_ancestor(dashboard().page(tab));
        };
        key(GDK_KEY_F6);
        EXPECT_EQ(dashboard().selectedTab(), DashBoard::order);
        EXPECT_TRUE(focusIn(DashBoard::order)) << focusName();
        key(GDK_KEY_F7);
        EXPECT_EQ(dashboard().selectedTab(), DashBoard::holdCart);
        key(GDK_KEY_F8);
        EXPECT_EQ(dashboard().selectedTab(), DashBoard::more);
        EXPECT_TRUE(focusIn(DashBoard::more)) << focusName();
        // Pressed on the More tab, F3 first brings the home tab back and then opens the customer
        // list over it, so the tab is checked at once and the page is waited for.
        key(GDK_KEY_F3);
        EXPECT_EQ(dashboard().selectedTab(), DashBoard::home);
        ASSERT_TRUE(runUntil([&] { return topName() == "CustomerSelectionPage"; }));
        key(GDK_KEY_Escape);
        ASSERT_TRUE(runUntil([&] { return topName() == "DashBoard"; }));

        // The panel opens with Ctrl+? and closes on Ctrl+/ (the same key without Shift).
        key(GDK_KEY_question, GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK));
        ASSERT_EQ(topName(), "shortcutsPanel");
        auto* rows = findAs<Gtk::Grid>(*navigator().top(), "shortcutRows");
        ASSERT_TRUE(rows);
        auto* firstKey = dynamic_cast<Gtk::Label*>(rows->get_child_at(0, 0));
        ASSERT_TRUE(firstKey);
        EXPECT_EQ(firstKey->get_text(), "F2");
        key(GDK_KEY_slash, GDK_CONTROL_MASK);
        EXPECT_EQ(topName(), "DashBoard");
    }
};

TEST_F(SaleKeysTest, WideLayout) {
    checkSaleKeys(1280, 720);
}

TEST_F(SaleKeysTest, NarrowLayout) {
    checkSaleKeys(500, 900);
}

TEST_F(KeyboardShortcutsTest, ButtonsNameTheirKeysInTheirTooltips) {
    seedProducts(2);
    ASSERT_NO_FATAL_FAILURE(open(1280, 720));
    cart().addToCart(home().grid().products()[0], false);
    settle();
    // A wrong tooltip does not stop the loop, so one run reports every mismatch by its widget
    // name.
    for (const auto& [name, expected] : std::vector<std::pair<std::string, std::string>>{
             {"searchButton", "Search (F2)"},
             {"customerCell", "Select Customer (F3)"},
             {"paymentCell", "Payment (F4)"},
             {"holdButton", "Hold (F5)"},
             {"orderTab", "Order (F6)"},
             {"holdCartTab", "Hold cart (F7)"},
             {"moreTab", "More (F8)"},
         }) {
        EXPECT_EQ(tooltip(name), expected) << name;
    }
}

TEST_F(KeyboardShortcutsTest, TheDrawerTakesTheFocusKeepsItAndGivesItBack) {
    seedProducts(6);
    ASSERT_NO_FATAL_FAILURE(open(1280, 800));
    // The drawer's rows depend on the loaded categories, and the Tab round below counts on exactly
    // rows 0 to 2.
    ASSERT_TRUE(runUntil([&] { return categories().categories().size() == 3; }));
    // The focus must be here for Enter to open the drawer, and it is also where the focus has to
    // return on closing.
    named("menuButton").grab_focus();
    key(GDK_KEY_Return);
    ASSERT_TRUE(shown("drawerPanel"));
    EXPECT_EQ(focusName(), "categoryRow0");
    // Tab goes round the rows, never to the screen beneath.
    for (const char* expected : {"categoryRow1", "categoryRow2", "categoryRow0"}) {
        key(GDK_KEY_Tab);
        EXPECT_EQ(focusName(), expected);
    }
    // The Tab round ended on row 0, so Down moves to row 1 and Enter selects index 1.
    key(GDK_KEY_Down);
    key(GDK_KEY_Return);
    EXPECT_EQ(categories().selected(), 1U);
    EXPECT_FALSE(shown("categoryDrawer"));
    EXPECT_EQ(focusName(), "menuButton");

    // Opened again, it starts at the chosen row; Escape closes it.
    key(GDK_KEY_Return);
    EXPECT_EQ(focusName(), "categoryRow1");
    key(GDK_KEY_Escape);
    EXPECT_FALSE(shown("categoryDrawer"));
    EXPECT_EQ(focusName(), "menuButton");
}

TEST_F(KeyboardShortcutsTest, EnterAnswersYesAndEscapeNo) {
    seedProducts(2);
    ASSERT_NO_FATAL_FAILURE(open(1280, 720));
    struct Answer {
        guint keyval;
        bool yes;
    };
    for (const Answer answer : {Answer{GDK_KEY_Return, true}, Answer{GDK_KEY_Escape, false}}) {
        // Empty until the dialog is answered, which keeps "No" apart from no answer yet.
        std::optional<bool> said;
        // The coroutine captures nothing and gets references, so the navigator and the optional
        // must outlive its suspension.
        auto asking = [](Navigator& navigator, std::optional<bool>& out) -> Task<void> {
            auto answer = confirm(
                navigator,
                {.name = "question", .title = "T", .content = "C", .cancel = "No", .yes = "Yes"});
            out = co_await answer;
        };
        issue(asking(navigator(), said));
        ASSERT_EQ(topName(), "question");
        // Enter means yes because the Yes button holds the focus from the start.
        EXPECT_EQ(focusName(), "dialogYes");
        key(answer.keyval);
        ASSERT_TRUE(runUntil([&] { return said.has_value(); }));
        EXPECT_EQ(*said, answer.yes);
    }
}

}  // namespace
}  // namespace pos::test
