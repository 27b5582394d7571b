#include <gtest/gtest.h>

#include "main_loop_until.h"
#include "providers/cart_count_notifier.h"
#include "screens/splash/splash_page.h"
#include "startup_fixture.h"
#include "widget_lookup.h"

namespace pos::test {
namespace {

using TillFlowTest = StartupTest;

// The whole way a cashier takes, with pointer clicks the X server routes: whatever screen was
// left behind must not take the taps meant for the one on show.
TEST_F(TillFlowTest, FromLoginToATileTapEveryClickReachesTheScreenOnShow) {
    startOffice();
    show([](ScreenContext&) { return std::make_unique<SplashPage>(); });
    ASSERT_TRUE(waitForTop("LoginPage"));
    auto* password = findAs<Gtk::Entry>(*navigator().top(), "loginPassword");
    ASSERT_TRUE(password);
    password->set_text("cashier");
    pointerClickAt(*waitFor("loginButton"), 10, 10);
    ASSERT_TRUE(waitForTop("ShopSelection"));
    ASSERT_TRUE(waitFor("shopTiles"));
    // The tiles are laid out again once the list knows its width.
    flushMainLoop();
    Gtk::Widget* resume = waitFor("resumeButton-2");
    ASSERT_TRUE(resume);
    pointerClickAt(*resume, 10, 10);
    ASSERT_TRUE(waitForTop("DashBoard"));
    flushMainLoop();
    EXPECT_FALSE(findByName(*window, "ShopSelection")) << "the shop list is gone";
    EXPECT_FALSE(findByName(*window, "LoginPage"));

    Gtk::Widget* tile = waitFor("productTile");
    ASSERT_TRUE(tile);
    pointerClickAt(*tile, 20, 20);
    auto& cart = app->read<CartCountNotifier>();
    EXPECT_TRUE(runUntil([&] { return cart.count() == 1; }));
    EXPECT_EQ(topName(), "DashBoard");
}

}  // namespace
}  // namespace pos::test
