/*
 * Exercises the navigator's stack of routes inside a GTK frame: opening, closing with or without a
 * result, replacing one route or all, and modal dialogs laid over a screen. Opening a route gives
 * back a task that finishes when that route closes, so a test keeps the task if it wants the
 * result and hands it to issue() otherwise. Pages are told apart by widget name, and most checks
 * run straight after the call, without turning the main loop.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>

#include "frame_fixture.h"
#include "main_loop_until.h"
#include "screenshot.h"
#include "widget_lookup.h"

namespace pos::test {
namespace {

// A page that records when it is destroyed.
class TrackedPage : public Gtk::Box {
  public:
    explicit TrackedPage(bool* destroyed) : destroyed_(destroyed) { set_name("tracked"); }
    ~TrackedPage() override { *destroyed_ = true; }

  private:
    // Not owned. The destructor writes through it, so the flag has to outlive the page.
    bool* destroyed_;
};

// The button is named after the box, so "dialog" holds "dialogButton". Centring keeps the box at
// its requested 300 by 200 instead of letting it fill its parent, which leaves free barrier around
// it to tap.
std::unique_ptr<Gtk::Widget> dialogBox(const std::string& name) {
    auto box = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    box->set_name(name);
    box->set_size_request(300, 200);
    box->set_halign(Gtk::ALIGN_CENTER);
    box->set_valign(Gtk::ALIGN_CENTER);
    auto* button = Gtk::make_managed<Gtk::Button>("OK");
    button->set_name(name + "Button");
    box->pack_start(*button, Gtk::PACK_SHRINK);
    box->show_all();
    return box;
}

// Other options keep their defaults; the barrier test relies on the default letting a tap outside
// close the dialog.
constexpr RouteOptions kDialog{.modal = true};

using NavigatorTest = FrameTest;

TEST_F(NavigatorTest, ClosedRouteHandsItsResultToItsOpenerAndIsDestroyedOnAnIdleTurn) {
    issue(navigator().push(page("home")));
    bool destroyed = false;
    auto opened = navigator().push(std::make_unique<TrackedPage>(&destroyed));
    ASSERT_EQ(navigator().depth(), 2U);
    EXPECT_FALSE(opened.isDone());

    // Passed as a std::string because any_cast needs the exact stored type; a bare literal would
    // be held as a const char* and the cast below would throw.
    navigator().pop(std::string("chosen"));

    ASSERT_TRUE(opened.isDone());
    EXPECT_EQ(std::any_cast<std::string>(opened.result()), "chosen");
    EXPECT_EQ(navigator().depth(), 1U);
    EXPECT_EQ(navigator().top()->get_name(), "home");
    EXPECT_TRUE(navigator().top()->get_visible());
    // Still alive for the rest of the handler that closed it.
    EXPECT_FALSE(destroyed);
    // The page must be gone before the test returns, as its destructor writes to a local variable.
    flushMainLoop();
    EXPECT_TRUE(destroyed);
}

TEST_F(NavigatorTest, RouteClosedWithoutResultGivesAnEmptyValue) {
    issue(navigator().push(page("home")));
    auto opened = navigator().push(page("second"));
    navigator().pop();
    ASSERT_TRUE(opened.isDone());
    EXPECT_FALSE(opened.result().has_value());
}

TEST_F(NavigatorTest, FirstRouteIsNeverPopped) {
    auto home = navigator().push(page("home"));
    // With one route on the stack, pop leaves it in place and its task unfinished.
    navigator().pop(1);
    EXPECT_EQ(navigator().depth(), 1U);
    EXPECT_FALSE(home.isDone());
}

TEST_F(NavigatorTest, ReplaceSwapsTheTopRouteAndClosesItEmpty) {
    auto home = navigator().push(page("home"));
    auto login = navigator().push(page("login"));

    auto shops = navigator().replace(page("shops"));

    ASSERT_TRUE(login.isDone());
    EXPECT_FALSE(login.result().has_value());
    EXPECT_FALSE(home.isDone());
    EXPECT_EQ(navigator().depth(), 2U);
    EXPECT_EQ(navigator().top()->get_name(), "shops");
    // Going back from the replacement leads to what lay beneath the replaced route.
    navigator().pop();
    EXPECT_TRUE(shops.isDone());
    EXPECT_EQ(navigator().top()->get_name(), "home");
}

TEST_F(NavigatorTest, ReplaceAllClosesEveryRouteDialogsIncluded) {
    auto home = navigator().push(page("home"));
    auto dashboard = navigator().push(page("dashboard"));
    auto dialog = navigator().push(dialogBox("dialog"), kDialog);

    auto shops = navigator().replaceAll(page("shops"));

    // Pointers, because an initializer list would copy the tasks.
    for (auto* closed : {&home, &dashboard, &dialog}) {
        ASSERT_TRUE(closed->isDone());
        EXPECT_FALSE(closed->result().has_value());
    }
    EXPECT_EQ(navigator().depth(), 1U);
    EXPECT_EQ(navigator().top()->get_name(), "shops");
    // Searched from the frame, so the dialog must have left the widget tree and not just the
    // stack.
    EXPECT_EQ(findByName(*frame, "dialog"), nullptr);
    EXPECT_FALSE(shops.isDone());
}

TEST_F(NavigatorTest, ModalLayerKeepsTheScreenInViewButOutOfReach) {
    issue(navigator().push(page("home")));
    issue(navigator().push(page("cart")));
    auto* cart = navigator().top();
    // Focus starts in the page underneath, so the dialog has to take it away.
    findAs<Gtk::Entry>(*cart, "cartEntry")->grab_focus();

    issue(navigator().push(dialogBox("dialog"), kDialog));
    saveScreenshot(*window, "navigator_dialog");

    EXPECT_TRUE(cart->get_visible());
    EXPECT_FALSE(cart->is_sensitive());
    EXPECT_FALSE(findByName(*frame, "home")->get_visible()) << "covered by a full screen";
    // Tab cycles inside the dialog only.
    for (int step = 0; step < 6; ++step) {
        // The dialog has a single button, so each step must come round to it again; slipping back
        // to the cart's entry fails.
        window->child_focus(Gtk::DIR_TAB_FORWARD);
        auto* focused = window->get_focus();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->get_name(), "dialogButton");
    }

    navigator().pop();
    EXPECT_TRUE(cart->is_sensitive());
}

TEST_F(NavigatorTest, TapOnDismissibleBarrierClosesTheDialogButATapOnTheDialogDoesNot) {
    issue(navigator().push(page("home")));
    auto dialog = navigator().push(dialogBox("dialog"), kDialog);
    // Positions mean nothing until the dialog has been laid out at its requested width.
    ASSERT_TRUE(runUntil([&] { return navigator().top()->get_allocated_width() == 300; }));
    auto* barrier = findByName(*frame, "modalBarrier");
    ASSERT_NE(barrier, nullptr);

    // The centre falls on the dialog and (5, 5) beside it. On an 800 by 600 barrier the dialog
    // would span 250 to 550 across and 200 to 400 down.
    const double centreX = barrier->get_allocated_width() / 2.0;
    const double centreY = barrier->get_allocated_height() / 2.0;
    clickAt(*barrier, centreX, centreY);
    EXPECT_FALSE(dialog.isDone());

    clickAt(*barrier, 5, 5);
    ASSERT_TRUE(dialog.isDone());
    EXPECT_FALSE(dialog.result().has_value());
    EXPECT_EQ(navigator().depth(), 1U);
}

TEST_F(NavigatorTest, OpenerMayOpenTheNextRouteFromTheResultItReceives) {
    issue(navigator().push(page("home")));
    struct Flow {
        // The coroutine keeps the reference and the pointer, not copies of what they refer to, so
        // both must live until the flow ends.
        static Task<void> run(Navigator& navigator, std::string* seen) {
            std::any first = co_await navigator.push(dialogBox("first"), kDialog);
            *seen = std::any_cast<std::string>(first);
            co_await navigator.push(dialogBox("second"), kDialog);
        }
    };
    std::string seen;
    // Runs up to its first co_await at once. The pop below depends on the first dialog being open
    // already.
    auto flow = Flow::run(navigator(), &seen);

    // Resumes the flow within this call: the second dialog is open by the next line.
    navigator().pop(std::string("one"));

    EXPECT_EQ(seen, "one");
    EXPECT_EQ(navigator().depth(), 2U);
    EXPECT_EQ(navigator().top()->get_name(), "second");
    // The second dialog opens while the first is closing, and that must not leave the layer around
    // it insensitive.
    EXPECT_TRUE(navigator().top()->get_parent()->is_sensitive());
    navigator().pop();
    EXPECT_TRUE(flow.isDone());
}

}  // namespace
}  // namespace pos::test
