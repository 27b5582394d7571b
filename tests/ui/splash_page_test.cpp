/*
 * Shows the splash as the first screen and follows it to the login page, the shop list or its
 * error panel. The outcome is steered from outside: by the stored login, by faults given to the
 * demo back office, by a services factory that throws, or by a settings file that cannot be read.
 * Request counts then show how far the splash got, since a till that fails to make its services
 * must not have asked for the start-up data.
 */
#include "screens/splash/splash_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "async/sync_wait.h"
#include "flows/request_messages.h"
#include "main_loop_until.h"
#include "screenshot.h"
#include "startup_fixture.h"
#include "support/test_services.h"
#include "widget_lookup.h"

namespace pos::test {
namespace {

using SplashPageTest = StartupTest;

TEST_F(SplashPageTest, RoutesToLoginOrShopListAfterTheStartUpData) {
    struct Case {
        bool loggedIn;
        bool hasKey;
        const char* next;
    };
    const Case cases[] = {
        {false, false, "LoginPage"},
        {true, true, "ShopSelection"},
        // Logged in but the key is gone: only logging in again can help.
        {true, false, "LoginPage"},
    };
    startOffice();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.next);
        // The preferences outlive a round, so each case starts by clearing what the one before
        // stored.
        syncWait(prefs.logout());
        if (c.loggedIn) {
            syncWait(prefs.setIsLoggedIn());
        }
        if (c.hasKey) {
            syncWait(prefs.setLoginKey(BackofficeProcess::loginKey()));
        }
        // The back office keeps counting over all the cases, so the check below compares with the
        // count before this splash.
        const int shopLists = requestsTo("/tessaro/pos/dashboard");
        show([](ScreenContext&) { return std::make_unique<SplashPage>(); });
        ASSERT_TRUE(waitForTop(c.next));
        EXPECT_EQ(navigator().depth(), 1U) << "the splash is replaced, not covered";
        if (std::string(c.next) == "ShopSelection") {
            EXPECT_TRUE(runUntil([&] { return requestsTo("/tessaro/pos/dashboard") > shopLists; }))
                << "the shop list is asked for at once";
        }
        // Destroying the window takes the root view with it. From here until the next show, app
        // points at nothing usable and navigator() must not be called.
        window.reset();
    }
    // One request for each of the three cases, including those that end at the login page.
    EXPECT_EQ(requestsTo("/tessaro/pos/splashdata"), 3);
}

TEST_F(SplashPageTest, AFailedStartShowsTheErrorAndRetryFetchesAgain) {
    // Without a times limit the fault lasts until clearFaults, so the retry can only succeed after
    // that call.
    startOffice({"--fault", "splashData:status=503"});
    show([](ScreenContext&) { return std::make_unique<SplashPage>(); });
    auto* text = dynamic_cast<Gtk::Label*>(waitFor("errorText"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->get_text(), "Something went wrong, Please try again later.");
    // The logo stays in the page and is only hidden, so the lookup still finds it.
    EXPECT_FALSE(findByName(*navigator().top(), "splashLogo")->get_visible());
    saveScreenshot(*window, "splash_error");

    office->clearFaults();
    auto* retry = dynamic_cast<Gtk::Button*>(waitFor("splashRetry"));
    ASSERT_TRUE(retry);
    retry->clicked();
    EXPECT_TRUE(waitForTop("LoginPage"));
    EXPECT_EQ(requestsTo("/tessaro/pos/splashdata"), 2);
}

TEST_F(SplashPageTest, ATillThatCannotOpenItsDataShowsTheErrorAndRetryTriesAgain) {
    startOffice();
    // Counts the calls of the factory: show makes the first, the first retry the second, and both
    // throw. The second retry makes the third call, which hands over the fixture's services.
    int attempts = 0;
    show([](ScreenContext&) { return std::make_unique<SplashPage>(); }, 1280, 720,
         [this, &attempts] {
             // The first two tries find a file where the data folder should be.
             if (++attempts <= 2) {
                 throw std::filesystem::filesystem_error(
                     "cannot create directories", std::make_error_code(std::errc::not_a_directory));
             }
             appServices();
             return madeServices;
         });
    auto* text = dynamic_cast<Gtk::Label*>(waitFor("errorText"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->get_text(), "Something went wrong, Please try again later.");
    // The reason is there for whoever supports the shop.
    auto* reason = dynamic_cast<Gtk::Label*>(waitFor("errorReason"));
    ASSERT_TRUE(reason);
    EXPECT_TRUE(reason->is_visible());
    EXPECT_NE(reason->get_text().raw().find("cannot create directories"), std::string::npos)
        << reason->get_text();
    auto* retry = dynamic_cast<Gtk::Button*>(waitFor("splashRetry"));
    ASSERT_TRUE(retry);
    retry->clicked();
    // Checked right after the click without running the loop, so the retry has to call the factory
    // within the click itself.
    EXPECT_EQ(attempts, 2);
    EXPECT_TRUE(retry->is_visible()) << "a failed retry keeps the panel";
    // Both tries failed before there were services to send a request with.
    EXPECT_EQ(requestsTo("/tessaro/pos/splashdata"), 0);

    retry->clicked();
    EXPECT_TRUE(waitForTop("LoginPage"));
    EXPECT_EQ(requestsTo("/tessaro/pos/splashdata"), 1);
}

// A second till on the same data folder would race the first for the same cart and orders.
TEST_F(SplashPageTest, ASecondTillOnTheSameDataFolderSaysSoAndDoesNothingElse) {
    startOffice();
    // The first till: its services have to exist, and stay held by the fixture, before the splash
    // tries to make a second set on the same folder.
    appServices();
    show([](ScreenContext&) { return std::make_unique<SplashPage>(); }, 1280, 720,
         [this] { return std::shared_ptr<AppServices>(testServices(dir.path(), clock)); });
    auto* text = dynamic_cast<Gtk::Label*>(waitFor("errorText"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->get_text(),
              "The till already runs on this data folder: " + dir.path().string());
    EXPECT_EQ(requestsTo("/tessaro/pos/splashdata"), 0);
}

TEST_F(SplashPageTest, AnUnreadableSettingsFileIsNamedOnTheSplashWithoutARetry) {
    const auto file = dir / "ralmopos.conf";
    std::ofstream(file) << "[server]\nbase_url = http://127.0.0.1:1\nnot a setting\n";
    // Whatever load writes to stderr is caught and dropped, which keeps it out of the test output.
    testing::internal::CaptureStderr();
    // Must come before show, as the services are made from the settings held at that moment.
    settings = Settings::load(file);
    testing::internal::GetCapturedStderr();
    show([](ScreenContext&) { return std::make_unique<SplashPage>(); });
    auto* text = dynamic_cast<Gtk::Label*>(waitFor("errorText"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->get_text(), kSettingsUnreadable);
    auto* reason = dynamic_cast<Gtk::Label*>(waitFor("errorReason"));
    ASSERT_TRUE(reason);
    EXPECT_TRUE(reason->is_visible());
    EXPECT_TRUE(reason->get_text().raw().starts_with(file.string() + ", line 3: "))
        << reason->get_text();
    // Only mending the file and starting again can help.
    EXPECT_EQ(findByName(*navigator().top(), "splashRetry"), nullptr);
}

TEST_F(SplashPageTest, TheLogoIsLargerAboveSixHundredPixels) {
    // The start-up data never comes: the splash stays.
    startOffice({"--fault", "splashData:delay=60000"});
    show([](ScreenContext&) { return std::make_unique<SplashPage>(); });
    struct Case {
        int width;
        int side;
    };
    // 600 still gets the small logo and 601 the large one, so the limit itself belongs to the
    // narrow layout.
    for (const auto& c : {Case{600, 148}, Case{601, 248}, Case{1280, 248}}) {
        SCOPED_TRACE(c.width);
        resize(c.width, 720);
        Gtk::Widget* page = navigator().top();
        Gtk::Widget* logo = findByName(*page, "splashLogo");
        Gtk::Widget* spinner = findByName(*page, "splashProgress");
        int x = 0, y = 0, spinnerX = 0, spinnerY = 0;
        // Positions are translated to the page, because an allocation need not be measured from
        // the page's own corner.
        ASSERT_TRUE(logo->translate_coordinates(*page, 0, 0, x, y));
        ASSERT_TRUE(spinner->translate_coordinates(*page, 0, 0, spinnerX, spinnerY));
        EXPECT_EQ(logo->get_allocated_width(), c.side);
        EXPECT_EQ(logo->get_allocated_height(), c.side);
        EXPECT_EQ(y, 200);
        // Whole pixels, rounded down: 600 gives (600 - 148) / 2 = 226 and 601 gives (601 - 248) /
        // 2 = 176.
        EXPECT_EQ(x, (c.width - c.side) / 2);
        EXPECT_EQ(spinnerY + spinner->get_allocated_height(), 720 - 100);
        EXPECT_EQ(spinnerX + spinner->get_allocated_width() / 2, c.width / 2);
    }
    saveScreenshot(*window, "splash_1280");
}

}  // namespace
}  // namespace pos::test
