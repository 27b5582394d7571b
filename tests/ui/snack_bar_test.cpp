/*
 * Drives the frame's snack bar host with a fake clock, so showing times are checked to the
 * millisecond without waiting. The clock's count of pending timers shows whether a replaced or
 * removed bar left its timer running.
 */
#include <gtest/gtest.h>

#include "frame_fixture.h"
#include "main_loop_until.h"
#include "screenshot.h"

namespace pos::test {
namespace {

using std::chrono::milliseconds;
using SnackBarTest = FrameTest;

TEST_F(SnackBarTest, NewSnackBarReplacesTheShowingOneAndRestartsItsTime) {
    issue(navigator().push(page("home")));
    auto& snacks = frame->snackBars();

    snacks.showSnackBar("addedToCart", SnackKind::black);
    // The second bar appears 1000 ms before the first would end. The advances after it are 1000,
    // then kShowFor - 1001, then 1, which add up to exactly kShowFor for the second bar.
    clock.advance(SnackBarHost::kShowFor - milliseconds(1000));
    snacks.showSnackBar("pleaseSelectCustomer", SnackKind::red);
    saveScreenshot(*window, "snack_bar_red");

    EXPECT_EQ(snacks.currentText(), "pleaseSelectCustomer");
    EXPECT_EQ(snacks.currentKind(), SnackKind::red);
    EXPECT_EQ(clock.pendingTimers(), 1U) << "the replaced snack bar left its timer behind";
    // The first one's time has run out; the new one stays its own full time.
    clock.advance(milliseconds(1000));
    EXPECT_TRUE(snacks.isShowing());
    clock.advance(SnackBarHost::kShowFor - milliseconds(1001));
    EXPECT_TRUE(snacks.isShowing());
    clock.advance(milliseconds(1));
    EXPECT_FALSE(snacks.isShowing());
    EXPECT_EQ(snacks.currentText(), "");
    // The host stops showing at once, but the revealer's child counts as revealed until its
    // closing transition is over, and that needs the main loop.
    EXPECT_TRUE(runUntil([&] { return !snacks.get_child_revealed(); }));
}

TEST_F(SnackBarTest, RemovingTheSnackBarTakesItAwayAtOnce) {
    auto& snacks = frame->snackBars();
    snacks.showSnackBar("", SnackKind::black);
    EXPECT_TRUE(snacks.isShowing());
    snacks.removeCurrentSnackBar();
    EXPECT_FALSE(snacks.isShowing());
    // Removal has to cancel the timer too, or it could later end a bar shown after this one.
    EXPECT_EQ(clock.pendingTimers(), 0U);
}

}  // namespace
}  // namespace pos::test
