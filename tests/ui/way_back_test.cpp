/*
 * Drives the real window through its screens and checks that going back, whether by the on-screen
 * control, Escape or the mouse's back button, lands on the screen below. Taps are looked up by
 * widget name on whichever screen is on top of the navigator, and each result is awaited by
 * running the main loop until the top screen's name matches. The same fixture also checks that
 * Escape closes an open drawer without leaving the dashboard, and that a message never covers the
 * bottom bar.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dash_board_fixture.h"
#include "main_loop_until.h"
#include "widget_lookup.h"

namespace pos::test {
namespace {

// The mouse's back button pressed over the window.
void pressMouseBack(Gtk::Window& window) {
    GdkEvent* event = gdk_event_new(GDK_BUTTON_PRESS);
    // gdk_event_free drops a reference on the event's window, so the event needs one of its own;
    // without it the live window would lose a reference on each press.
    event->button.window = GDK_WINDOW(g_object_ref(window.get_window()->gobj()));
    event->button.button = 8;
    event->button.send_event = TRUE;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(event->button.window));
    gdk_event_set_device(event, gdk_seat_get_pointer(seat));
    gtk_main_do_event(event);
    gdk_event_free(event);
}

class WayBackTest : public DashBoardTest {
  protected:
    std::string topName() {
        // An empty navigator gives an empty name, so a wait fails with a readable message instead
        // of following a null pointer.
        auto* top = navigator().top();
        return top ? std::string(top->get_name()) : "";
    }
    void waitForTop(const std::string& name) {
        // ASSERT_TRUE returns from the enclosing function on failure, which is why this helper
        // returns void. The name is read again for the message, so it shows where navigation
        // stopped.
        ASSERT_TRUE(runUntil([&] { return topName() == name; })) << "top is " << topName();
    }
    // A cart of one line sold to Ann Lee, at a narrow window where the cart has its own screen.
    void openWithACart() {
        seedProducts(4);
        ASSERT_NO_FATAL_FAILURE(open(500, 900));
        fillCartForAnnLee();
    }
};

TEST_F(WayBackTest, EveryPushedScreenGoesBackByItsControlEscapeAndTheMouseBackButton) {
    ASSERT_NO_FATAL_FAILURE(openWithACart());
    struct Screen {
        std::string name;
        std::vector<std::string> taps;  // from the dashboard
        std::string below;
    };
    const std::vector<Screen> screens{
        {"CartPage", {"cartButton"}, "DashBoard"},
        {"SearchPage", {"searchButton"}, "DashBoard"},
        {"CustomerSelectionPage", {"cartButton", "customerCell"}, "CartPage"},
        {"PaymentSelectionPage", {"cartButton", "paymentCell"}, "CartPage"},
    };
    // The lambdas capture by reference and look up the top screen when called, so one list serves
    // all the rounds: four screens by three ways makes twelve.
    const std::vector<std::pair<std::string, std::function<void()>>> waysBack{
        {"back control",
         [&] {
             auto& top = *navigator().top();
             findAs<Gtk::Button>(top,
                                 top.get_name() == "SearchPage" ? "searchBackButton" : "backButton")
                 ->clicked();
         }},
        {"Escape", [&] { pressKey(*window, GDK_KEY_Escape); }},
        {"mouse back button", [&] { pressMouseBack(*window); }},
    };
    for (const auto& screen : screens) {
        for (const auto& [way, goBack] : waysBack) {
            SCOPED_TRACE(screen.name + " by " + way);
            for (const auto& tap : screen.taps) {
                // Looked up afresh for each tap, because the previous one may have pushed a
                // screen: "cartButton" is found on the dashboard, then "customerCell" on CartPage.
                auto* button = findAs<Gtk::Button>(*navigator().top(), tap);
                ASSERT_TRUE(button) << tap;
                button->clicked();
                flushMainLoop();
            }
            waitForTop(screen.name);
            goBack();
            waitForTop(screen.below);
            // The next round's taps start from the dashboard. After going back from
            // CustomerSelectionPage, CartPage is still on top, so one more pop is needed here.
            while (navigator().depth() > 1) {
                navigator().pop();
            }
            flushMainLoop();
        }
    }
    EXPECT_EQ(cart().count(), 1U) << "going back changed nothing";
    EXPECT_EQ(cart().customer()->name, "Ann Lee") << "leaving the customer list kept the customer";
}

TEST_F(WayBackTest, EscapeClosesTheCategoryDrawerAndNothingElse) {
    seedProducts(2);
    ASSERT_NO_FATAL_FAILURE(open(1280, 720));
    click("menuButton");
    ASSERT_TRUE(shown("drawerPanel"));
    pressKey(*window, GDK_KEY_Escape);
    flushMainLoop();
    // onBack returning false means the dashboard had nothing left to close, so the Escape above
    // already did it.
    EXPECT_FALSE(dashboard().onBack()) << "the drawer is closed";
    EXPECT_EQ(topName(), "DashBoard");
}

TEST_F(WayBackTest, SnackBarsStayAboveTheBottomTabBar) {
    ASSERT_NO_FATAL_FAILURE(openWithACart());
    snacks().showSnackBar("Please select a customer", SnackKind::red);
    // Being revealed is not enough: the height stays at 1 until the first layout, and the position
    // check below needs the real size.
    ASSERT_TRUE(runUntil(
        [&] { return snacks().get_child_revealed() && snacks().get_allocated_height() > 1; }));
    auto& bar = named("bottomBar");
    int barTop = 0;
    int unused = 0;
    ASSERT_TRUE(bar.translate_coordinates(*window, 0, 0, unused, barTop));
    int snackTop = 0;
    ASSERT_TRUE(snacks().translate_coordinates(*window, 0, 0, unused, snackTop));
    // Both tops are in window coordinates, so the message's bottom edge may touch the bar's top
    // edge but not pass it.
    EXPECT_LE(snackTop + snacks().get_allocated_height(), barTop);
    // A tap on a tab works while the message shows.
    click("orderTab");
    EXPECT_EQ(dashboard().selectedTab(), DashBoard::order);
}

}  // namespace
}  // namespace pos::test
