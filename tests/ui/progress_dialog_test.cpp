/*
 * Checks that a progress dialog covers the page beneath it, ignores a tap outside its box and goes
 * when the navigator's stack is popped or replaced. Each test pushes a page first and shows the
 * dialog over it, then judges by stack depth, top widget or a lookup by name.
 */
#include <gtest/gtest.h>

#include "customWidgets/dialog_helper.h"
#include "frame_fixture.h"
#include "main_loop_until.h"
#include "screenshot.h"
#include "widget_lookup.h"

namespace pos::test {
namespace {

using ProgressDialogTest = FrameTest;

TEST_F(ProgressDialogTest, BlocksTheScreenUntilItsCallerClosesIt) {
    issue(navigator().push(page("login")));
    auto* login = navigator().top();

    DialogHelper::showProgressDialog(navigator());

    ASSERT_EQ(navigator().depth(), 2U);
    auto* dialog = navigator().top();
    EXPECT_EQ(dialog->get_name(), "progressDialog");
    // GTK reports a width of 1 until the first layout, so the size can be compared with 120 only
    // after this wait.
    ASSERT_TRUE(runUntil([&] { return dialog->get_allocated_width() > 1; }));
    EXPECT_EQ(dialog->get_allocated_width(), 120);
    EXPECT_EQ(dialog->get_allocated_height(), 120);
    EXPECT_TRUE(login->get_visible()) << "the screen stays in view, dimmed";
    EXPECT_FALSE(login->is_sensitive());
    saveScreenshot(*window, "progress_dialog");

    // Not dismissible: a tap beside the box changes nothing.
    auto* barrier = findByName(*frame, "modalBarrier");
    ASSERT_NE(barrier, nullptr);
    clickAt(*barrier, 5, 5);
    EXPECT_EQ(navigator().top(), dialog);

    navigator().pop();
    EXPECT_EQ(navigator().top(), login);
    EXPECT_TRUE(login->is_sensitive());
}

TEST_F(ProgressDialogTest, ReplacingTheWholeStackClosesIt) {
    issue(navigator().push(page("closing")));
    DialogHelper::showProgressDialog(navigator());
    issue(navigator().replaceAll(page("shops")));
    EXPECT_EQ(navigator().depth(), 1U);
    // Lets queued main loop work run before the widget tree is searched.
    flushMainLoop();
    EXPECT_EQ(findByName(*frame, "progressDialog"), nullptr);
}

}  // namespace
}  // namespace pos::test
