/*
 * Checks the shop list in two ways: with made-up shops handed straight to the page's bloc, and
 * with the list the demo back office sends after a sign-in. The first way fixes flags and ids for
 * the tile and layout checks, the second carries a session start, a failed request or a logout
 * through to the next screen. Tiles and their parts are found by widget names that end in the
 * shop's id. Each test calls startOffice before it shows a page, since the services take their
 * settings when they are first made.
 */
#include "screens/shopSelectionDashboard/shop_selection.h"

#include <gtest/gtest.h>

#include "async/sync_wait.h"
#include "customWidgets/text_view.h"
#include "flows/day/day_flow.h"
#include "main_loop_until.h"
#include "screenshot.h"
#include "startup_fixture.h"
#include "widget_lookup.h"

namespace pos::test {
namespace {

// The two flags decide which buttons the tile gets, and without a status the tile has no status
// text. So shop(2, true, false, "opened") is "Shop 2" with a New Session button and a status, but
// no Resume button.
POSConfig shop(std::int64_t id, bool showNew, bool showResume,
               std::optional<std::string> status = std::nullopt) {
    POSConfig config;
    config.id = id;
    config.name = "Shop " + std::to_string(id);
    config.displayButtonNew = showNew;
    config.displayButtonResume = showResume;
    config.status = std::move(status);
    return config;
}

struct ShopSelectionTest : StartupTest {
    // The list from a reply of our own: the screen's flow asks the server nothing.
    ShopSelection& showShops(std::vector<POSConfig> shops, int width = 1280) {
        show(
            [this](ScreenContext&) {
                return std::make_unique<ShopSelection>(
                    std::make_unique<ShopSelectionBloc>(services()));
            },
            width);
        // The cast relies on show having waited for a named top page. The reply can only be handed
        // over now, because the bloc belongs to the page and is reached through it.
        auto& page = *dynamic_cast<ShopSelection*>(navigator().top());
        LoginResponse reply;
        reply.success = true;
        reply.agentName = "Casey Cashier";
        reply.posConfig = std::move(shops);
        page.bloc().handleResponse(reply);
        EXPECT_TRUE(waitFor("shopTiles"));
        return page;
    }
    // The real list of the demo cashier, through the construction step.
    ShopSelection& showServerShops() {
        // The key and the login flag have to be in the preferences before the page is created with
        // the services.
        signIn();
        show([this](ScreenContext&) { return ShopSelection::create(services()); });
        EXPECT_TRUE(waitFor("shopTiles"));
        return *dynamic_cast<ShopSelection*>(navigator().top());
    }
    // The server picks the ids, so the tile is found through its shown name: ids 0 to 99 are
    // tried, those without a name view are passed over, and the first match gives its tile. The
    // result is null when no shop in that range has the name.
    Gtk::Widget* tileNamed(const std::string& shopName) {
        for (int id = 0; id < 100; ++id) {
            auto* name = findAs<TextView>(*navigator().top(), "shopName-" + std::to_string(id));
            if (name && name->text() == shopName) {
                return findByName(*navigator().top(), "shopTile-" + std::to_string(id));
            }
        }
        return nullptr;
    }
};

TEST_F(ShopSelectionTest, EachTileShowsTheButtonsItsFlagsAllow) {
    startOffice();
    // The four shops cover every combination of the two flags, and only shop 2 has a status.
    ShopSelection& page = showShops({shop(1, false, false), shop(2, true, false, "opened"),
                                     shop(3, false, true), shop(4, true, true)});
    saveScreenshot(*window, "shop_list_1280");
    struct Case {
        int id;
        bool showNew;
        bool showResume;
    };
    for (const auto& c :
         {Case{1, false, false}, Case{2, true, false}, Case{3, false, true}, Case{4, true, true}}) {
        const std::string id = std::to_string(c.id);
        SCOPED_TRACE(id);
        // An ASSERT, because the lines below use the tile's name and agent views without a null
        // check.
        ASSERT_TRUE(findByName(page, "shopTile-" + id));
        EXPECT_EQ(findAs<TextView>(page, "shopName-" + id)->text(), "Shop " + id);
        EXPECT_EQ(findAs<TextView>(page, "shopAgent-" + id)->text(), "Casey Cashier");
        auto* newButton = findAs<Gtk::Button>(page, "newSessionButton-" + id);
        auto* resumeButton = findAs<Gtk::Button>(page, "resumeButton-" + id);
        EXPECT_EQ(newButton != nullptr, c.showNew);
        EXPECT_EQ(resumeButton != nullptr, c.showResume);
        if (newButton) {
            EXPECT_EQ(newButton->get_label(), "New Session");
        }
        if (resumeButton) {
            EXPECT_EQ(resumeButton->get_label(), "Resume");
        }
        // True on both sides for shop 2 and false on both for the others: a shop without a status
        // must have no status widget, not an empty one.
        EXPECT_EQ(findByName(page, "shopStatus-" + id) != nullptr, c.id == 2);
    }
    EXPECT_EQ(findAs<TextView>(page, "shopListHeading")->text(), "Shops");
    EXPECT_EQ(findByName(page, "logoutButton")->get_tooltip_text(), "Logout");
}

TEST_F(ShopSelectionTest, TwoColumnsAboveSixHundredPixelsEachTwiceAsWideAsHigh) {
    startOffice();
    ShopSelection& page = showShops({shop(1, true, false), shop(2, false, true)});
    struct Case {
        int width;
        int columns;
    };
    // The limit is crossed in both directions: from two columns at 601 to one at 600 and back, so
    // a layout that only changes once fails in the last round.
    for (const auto& c : {Case{601, 2}, Case{600, 1}, Case{601, 2}}) {
        SCOPED_TRACE(c.width);
        resize(c.width, 720);
        // resize waits for the root view's width only, and the tiles may follow later. An
        // allocation of one pixel is what GTK reports before a widget is laid out, so anything up
        // to that does not count. The second tile is looked up again on each try instead of
        // keeping a pointer across layouts.
        ASSERT_TRUE(runUntil([&] {
            auto* second = findByName(page, "shopTile-2");
            return page.columns() == c.columns && second && second->get_allocated_width() > 1;
        }));
        // Both tiles sit in the same grid, so their allocations compare.
        const Gtk::Allocation first = findByName(page, "shopTile-1")->get_allocation();
        const Gtk::Allocation second = findByName(page, "shopTile-2")->get_allocation();
        if (c.columns == 2) {
            EXPECT_EQ(second.get_y(), first.get_y()) << "side by side";
            EXPECT_GT(second.get_x(), first.get_x() + first.get_width());
            // One pixel of slack covers odd widths: a tile 291 wide and 145 high gives 291 against
            // 290.
            EXPECT_NEAR(first.get_width(), 2 * first.get_height(), 1);
        } else {
            EXPECT_EQ(second.get_x(), first.get_x()) << "one under the other";
            EXPECT_GE(second.get_y(), first.get_y() + first.get_height());
        }
        saveScreenshot(*window, "shop_list_" + std::to_string(c.width));
    }
}

TEST_F(ShopSelectionTest, ATileStartsTheSessionOnceAndOpensTheDashboard) {
    startOffice();
    showServerShops();
    Gtk::Widget* tile = tileNamed("Harbour Café");
    ASSERT_TRUE(tile);
    clickAt(*tile, 10, 10);
    // Read without running the loop in between, so the message has to be up by the time the click
    // returns.
    EXPECT_EQ(snacks().currentText(), "Preparing the till, please wait...");
    EXPECT_EQ(snacks().currentKind(), SnackKind::black);
    // A second tap while the start runs does nothing.
    clickAt(*tile, 10, 10);
    ASSERT_TRUE(waitForTop("DashBoard"));
    EXPECT_EQ(navigator().depth(), 1U) << "the shop list is not kept beneath";
    // Reaching the dashboard would not show whether the second tap was ignored; the single session
    // request does.
    EXPECT_EQ(requestsTo("/tessaro/pos/session"), 1);
}

TEST_F(ShopSelectionTest, AFailedWaitedStepSaysSoAndTheListStaysUsable) {
    // The fault applies once, so the first start fails and the second click below goes through.
    startOffice({"--fault", "shopSession:status=500,times=1"});
    showServerShops();
    Gtk::Widget* tile = tileNamed("Harbour Café");
    ASSERT_TRUE(tile);
    auto* resume =
        findAs<Gtk::Button>(*tile, "resumeButton-" + std::string(tile->get_name()).substr(9));
    ASSERT_TRUE(resume);
    resume->clicked();
    // The colour tells the outcome: the waiting message is black, the failure is red.
    ASSERT_TRUE(runUntil([&] { return snacks().currentKind() == SnackKind::red; },
                         std::chrono::seconds(20)));
    EXPECT_EQ(snacks().currentText(), "Something went wrong, Please try again later.");
    EXPECT_EQ(topName(), "ShopSelection");
    // A start still marked as running would make the next click do nothing.
    EXPECT_FALSE(app->read<DayFlow>().isStarting());
    saveScreenshot(*window, "shop_start_failed");

    // The same button pointer is used again, so this also relies on the failure leaving the tile
    // in place.
    resume->clicked();
    EXPECT_TRUE(waitForTop("DashBoard"));
}

TEST_F(ShopSelectionTest, AFailedListShowsTheErrorAndRetryAsksAgain) {
    startOffice({"--fault", "shopData:status=500,times=1"});
    signIn();
    show([this](ScreenContext&) { return ShopSelection::create(services()); });
    auto* text = dynamic_cast<Gtk::Label*>(waitFor("errorText"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->get_text(), "Something went wrong, Please try again later.");
    dynamic_cast<Gtk::Button*>(waitFor("shopListRetry"))->clicked();
    EXPECT_TRUE(waitFor("shopTiles"));
    // One request for the failed list and one for the retry.
    EXPECT_EQ(requestsTo("/tessaro/pos/dashboard"), 2);
}

TEST_F(ShopSelectionTest, LogoutAsksFirstThenClearsThePreferencesAndShowsTheSplash) {
    startOffice();
    showServerShops();
    // The pointer is kept across the cancelled dialog and clicked a second time, which holds only
    // as long as cancelling leaves the same page on top.
    auto* logout = findAs<Gtk::Button>(*navigator().top(), "logoutButton");
    logout->clicked();
    auto* cancel = dynamic_cast<Gtk::Button*>(waitFor("dialogCancel"));
    ASSERT_TRUE(cancel);
    saveScreenshot(*window, "logout_dialog");
    cancel->clicked();
    ASSERT_TRUE(waitForTop("ShopSelection"));
    // Cancelling must leave the login untouched, not just close the dialog.
    EXPECT_TRUE(syncWait(prefs.isLoggedIn()));

    logout->clicked();
    dynamic_cast<Gtk::Button*>(waitFor("dialogYes"))->clicked();
    // The splash finds nobody logged in and leads to the login screen.
    ASSERT_TRUE(waitForTop("LoginPage"));
    EXPECT_EQ(navigator().depth(), 1U);
    EXPECT_FALSE(syncWait(prefs.isLoggedIn()));
    EXPECT_EQ(syncWait(prefs.getLoginKey()), "");
}

// Logging out takes the list off screen while its tiles may still be due to be laid out again
// for a new width: nothing of the list may run after it is gone.
TEST_F(ShopSelectionTest, LogoutWhileTheTilesAreDueForLayoutNeverTouchesTheGoneList) {
    startOffice();
    // Whether the layout or the logout comes first is a matter of timing, so the sequence is
    // repeated many times. Even rounds go to 500 pixels and odd ones to 1280, so each round
    // changes the width and crosses the 600 pixel limit between one and two columns.
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        if (round == 0) {
            showShops({shop(1, true, true), shop(2, true, false)});
        } else {
            // Later rounds put a new list into the window of round 0, in place of the login page
            // the last logout led to; show would build a new window each time.
            issue(navigator().replaceAll(
                std::make_unique<ShopSelection>(std::make_unique<ShopSelectionBloc>(services()))));
            ASSERT_TRUE(waitForTop("ShopSelection"));
            LoginResponse reply;
            reply.success = true;
            reply.posConfig = std::vector<POSConfig>{shop(1, true, true)};
            dynamic_cast<ShopSelection*>(navigator().top())->bloc().handleResponse(reply);
        }
        // A new width queues the tiles' layout for the next turn of the loop.
        window->resize(round % 2 ? 1280 : 500, 720);
        // Clicked with no turn of the loop after the resize, so the layout is still due when the
        // logout begins.
        findAs<Gtk::Button>(*navigator().top(), "logoutButton")->clicked();
        dynamic_cast<Gtk::Button*>(waitFor("dialogYes"))->clicked();
        ASSERT_TRUE(waitForTop("LoginPage"));
    }
}

}  // namespace
}  // namespace pos::test
