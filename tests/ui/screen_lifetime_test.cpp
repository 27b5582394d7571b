#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "main_loop_until.h"
#include "screens/login/login_page.h"
#include "screens/shopSelectionDashboard/shop_selection.h"
#include "screens/splash/splash_page.h"
#include "startup_fixture.h"
#include "widget_lookup.h"

namespace pos::test {
namespace {

// A screen taken off the stack while its request, idle jobs and timers are still pending must
// leave nothing behind that runs on: the late reply, a queued layout or a timer finds it gone.
// GLib criticals are fatal in the suite, and ASan runs the logic under it, so a callback that
// touched a removed screen fails the test.
struct ScreenLifetimeTest : StartupTest {
    void removeWhilePending(const std::function<std::unique_ptr<Gtk::Widget>()>& make,
                            const std::function<void()>& stir) {
        for (int round = 0; round < 10; ++round) {
            SCOPED_TRACE(round);
            issue(navigator().replaceAll(make()));
            flushMainLoop();
            stir();
            // A new width queues layouts for the next turn of the main loop.
            window->resize(round % 2 ? 1280 : 500, 720);
            auto* gone = navigator().top();
            issue(navigator().replaceAll(plainPage()));
            ASSERT_NE(navigator().top(), gone);
        }
        // The delayed replies arrive, the timers run out.
        clock.advance(std::chrono::seconds(5));
        runUntil([] { return false; }, std::chrono::milliseconds(1500));
        EXPECT_EQ(topName(), "plain");
    }

    static std::unique_ptr<Gtk::Widget> plainPage() {
        auto page = std::make_unique<Gtk::Box>();
        page->set_name("plain");
        return page;
    }
};

TEST_F(ScreenLifetimeTest, StartUpScreensRemovedWithRequestsPending) {
    startOffice({"--fault", "*:delay=1000"});
    signIn();
    show([](ScreenContext&) { return plainPage(); });

    removeWhilePending([] { return std::make_unique<SplashPage>(); }, [] {});
    removeWhilePending(
        [this] { return LoginPage::create(app->context()); },
        [this] { findAs<Gtk::Button>(*navigator().top(), "loginButton")->clicked(); });
    removeWhilePending([this] { return ShopSelection::create(services()); }, [] {});
}

}  // namespace
}  // namespace pos::test
