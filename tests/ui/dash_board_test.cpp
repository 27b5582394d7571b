/*
 * Drives the dashboard through its tabs, bar buttons, category drawer and dialogs, and checks the
 * screen, the cart, the preferences and the database. Each test seeds products, opens the window
 * and then clicks widgets by name. Results that arrive later through the main loop are awaited
 * with runUntil() before they are checked. Tests that open several windows in a loop share one set
 * of services, so every round has to clean up before the next.
 */
#include <gtest/gtest.h>

#include "async/sync_wait.h"
#include "dash_board_fixture.h"
#include "main_loop_until.h"
#include "screenshot.h"
#include "storage/database/my_database.h"
#include "widget_lookup.h"

namespace pos::test {
namespace {

using DashBoardScreenTest = DashBoardTest;

TEST_F(DashBoardScreenTest, SwitchingTabsKeepsEachPageAndTheGridsScrollPosition) {
    // Enough rows to make the grid much taller than the window. An adjustment clamps its value to
    // the scrollable range, so with a few products the 900 below would not hold.
    seedProducts(400);
    ASSERT_NO_FATAL_FAILURE(open(800, 1280));
    HomePage* grid = &home();
    grid->grid().vadjustment()->set_value(900);
    flushMainLoop();

    click("orderTab");
    EXPECT_EQ(dashboard().selectedTab(), DashBoard::order);
    EXPECT_TRUE(shown("OrderPage"));
    EXPECT_FALSE(grid->get_mapped());

    click("homeTab");
    // The same address shows that the page was kept and not built again.
    EXPECT_EQ(&home(), grid);
    EXPECT_TRUE(grid->get_mapped());
    EXPECT_EQ(grid->grid().vadjustment()->get_value(), 900);
    EXPECT_EQ(grid->grid().products().size(), 400U);
}

TEST_F(DashBoardScreenTest, AppBarFollowsTheTab) {
    seedProducts(4);
    ASSERT_NO_FATAL_FAILURE(open(500, 900));
    // This reference is read again after the tab changes, so the bar has to reuse its label and
    // not replace it.
    auto& title = dynamic_cast<Gtk::Label&>(named("appBarTitle"));
    EXPECT_EQ(title.get_text(), "Ralmo Tessaro POS");
    EXPECT_TRUE(shown("closeButton"));
    EXPECT_EQ(dynamic_cast<Gtk::Button&>(named("closeButton")).get_label(), "Close");
    EXPECT_FALSE(shown("logoutButton"));
    click("cartButton");
    ASSERT_TRUE(
        runUntil([&] { return navigator().top() && navigator().top()->get_name() == "CartPage"; }));
    navigator().pop();
    ASSERT_TRUE(runUntil([&] { return navigator().top() == &dashboard(); }));

    click("moreTab");
    EXPECT_EQ(title.get_text(), "");
    EXPECT_TRUE(shown("logoutButton"));
    EXPECT_FALSE(shown("closeButton"));
    EXPECT_FALSE(shown("cartBadgeArea"));
    EXPECT_FALSE(shown("holdButton"));
    EXPECT_FALSE(shown("deleteButton"));
}

TEST_F(DashBoardScreenTest, CartButtonsFollowTheLayoutAndTheCart) {
    struct Case {
        int width;
        int height;
        bool withProduct;
        bool cartButton;
        bool holdButton;
    };
    // In the wide layout the cart button is hidden and the hold button appears once there is a
    // product. In the other layout the cart button stays on show and the hold button stays hidden,
    // whatever the cart holds.
    const Case cases[] = {
        {1280, 800, false, false, false},
        {1280, 800, true, false, true},
        {500, 900, false, true, false},
        {500, 900, true, true, false},
        // Wider than high but not taller than 600: not the wide layout.
        {1000, 600, true, true, false},
    };
    seedProducts(4);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) +
                     (c.withProduct ? " with a product" : " empty"));
        ASSERT_NO_FATAL_FAILURE(open(c.width, c.height));
        if (c.withProduct) {
            cart().addToCart(home().grid().products()[0], false);
            flushMainLoop();
        }
        EXPECT_EQ(shown("cartBadgeArea"), c.cartButton);
        EXPECT_EQ(shown("holdButton"), c.holdButton);
        // Read even where the badge area is hidden: the label exists in both layouts and keeps
        // counting.
        EXPECT_EQ(dynamic_cast<Gtk::Label&>(named("cartBadge")).get_text(),
                  c.withProduct ? "1" : "0");
        // The cart is stored in the database that all rounds share. It is emptied and the write
        // finished before the window goes, or an "empty" row could start with the product of the
        // row before.
        cart().removeList();
        settle();
        window.reset();
        flushMainLoop();
    }
}

TEST_F(DashBoardScreenTest, HoldWithoutACustomerIsRefused) {
    seedProducts(4);
    // The wide layout with a product in the cart is the combination that shows the hold button.
    ASSERT_NO_FATAL_FAILURE(open(1280, 800));
    cart().addToCart(home().grid().products()[1], false);
    flushMainLoop();

    click("holdButton");
    EXPECT_EQ(snacks().currentText(), "Please select a customer");
    EXPECT_EQ(snacks().currentKind(), SnackKind::red);
    EXPECT_EQ(cart().count(), 1U);
    EXPECT_EQ(navigator().top(), &dashboard());
}

TEST_F(DashBoardScreenTest, DrawerFiltersTheGridByCategory) {
    seedProducts(6);
    ASSERT_NO_FATAL_FAILURE(open(1280, 800));
    // Two categories are stored but three are listed: row 0 stands for the whole catalogue, so
    // "Drinks" is row 1.
    ASSERT_TRUE(runUntil([&] { return categories().categories().size() == 3; }));

    click("menuButton");
    EXPECT_TRUE(shown("drawerPanel"));
    saveScreenshot(*window, "dashboard_drawer");
    EXPECT_EQ(dynamic_cast<Gtk::Button&>(named("categoryRow1")).get_label(), "Drinks");
    click("categoryRow1");
    EXPECT_FALSE(shown("categoryDrawer"));
    EXPECT_EQ(categories().selected(), 1U);
    // Of the ids 1 to 6, the drinks are 1, 3 and 5.
    ASSERT_TRUE(runUntil([&] { return home().grid().products().size() == 3; }));
    for (const auto& product : home().grid().products()) {
        EXPECT_EQ(*product->id % 2, 1) << "only drinks: odd ids";
    }
    EXPECT_TRUE(named("categoryRow1").get_style_context()->has_class("pos-drawer-row-selected"));

    click("menuButton");
    click("categoryRow0");
    ASSERT_TRUE(runUntil([&] { return home().grid().products().size() == 6; }));
}

TEST_F(DashBoardScreenTest, ConnectionChangesShowMessages) {
    seedProducts(2);
    ASSERT_NO_FATAL_FAILURE(open(1280, 720));
    // The services hold this same fake connection. The main loop is not run before the checks, so
    // the message has to be up by the time set() returns.
    connection->set(false);
    EXPECT_EQ(snacks().currentText(), "Offline");
    EXPECT_EQ(snacks().currentKind(), SnackKind::redAccent);
    connection->set(true);
    EXPECT_EQ(snacks().currentText(), "Online");
    EXPECT_EQ(snacks().currentKind(), SnackKind::black);
}

TEST_F(DashBoardScreenTest, OpeningBalanceIsDueOnlyForANewSessionOfAnOpenedApp) {
    struct Case {
        bool success;
        bool appOpened;
        bool due;
    };
    seedProducts(2);
    for (const auto& c :
         {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        SCOPED_TRACE(std::string("success ") + (c.success ? "true" : "false") + ", APP_OPENED " +
                     (c.appOpened ? "true" : "false"));
        // Stored before open(), so that the dashboard finds both values when it reads the
        // preferences.
        syncWait(prefs.setAppOpened(c.appOpened));
        syncWait(prefs.setConfigId(12));
        CashOpen cashOpen;
        cashOpen.success = c.success;
        int due = 0;
        ASSERT_NO_FATAL_FAILURE(open(1280, 720, cashOpen, [&](DashBoard& board) {
            // Connected through `made`, before the dashboard is shown, so that a signal raised
            // while it opens is counted too.
            board.signalOpeningBalanceDue().connect([&] { ++due; });
        }));
        // The id comes from the preferences stored above. Waiting for it gives that read time to
        // arrive before the signals are counted.
        ASSERT_TRUE(runUntil([&] { return dashboard().configId() == 12; }));
        // Once per build, not after every change of the cart or the tab.
        for (int change = 0; change < 3; ++change) {
            cart().addToCart(home().grid().products()[0], false);
            click(change % 2 ? "homeTab" : "orderTab");
        }
        settle();
        EXPECT_EQ(due, c.due ? 1 : 0);
        // The count is asked for over the dashboard, before anything can be sold.
        EXPECT_EQ(navigator().top()->get_name(), c.due ? "openingBalanceDialog" : "DashBoard");
        // The connected slot refers to `due`, so the window goes while that variable still exists.
        window.reset();
        flushMainLoop();
    }
}

TEST_F(DashBoardScreenTest, LogoutClearsThePreferencesKeepsTheDatabaseAndShowsTheSplash) {
    seedProducts(3);
    syncWait(prefs.setConfigId(5));
    ASSERT_NO_FATAL_FAILURE(open(1280, 720));
    cart().addToCart(home().grid().products()[0], false);
    click("moreTab");

    click("logoutButton");
    ASSERT_NE(findByName(*window, "logoutDialog"), nullptr);
    saveScreenshot(*window, "dashboard_logout");
    EXPECT_EQ(dynamic_cast<Gtk::Label&>(named("dialogContent")).get_text(),
              "Do you want to logout from the app?");
    click("dialogCancel");
    ASSERT_TRUE(runUntil([&] { return findByName(*window, "logoutDialog") == nullptr; }));
    // Cancelling must leave the stored id alone; after "yes" the same read gives 0.
    EXPECT_EQ(syncWait(prefs.getConfigId()), 5);

    click("logoutButton");
    click("dialogYes");
    ASSERT_TRUE(runUntil(
        [&] { return navigator().top() && navigator().top()->get_name() == "SplashPage"; }));
    // A depth of one means that the splash took the dashboard's place and was not put on top of
    // it.
    EXPECT_EQ(navigator().depth(), 1U);
    EXPECT_EQ(syncWait(prefs.getConfigId()), 0);
    settle();
    // Logging out clears the preferences only: the product put in the cart and the three seeded
    // ones are still stored.
    EXPECT_EQ(syncWait(db.getCartProducts()).size(), 1U);
    EXPECT_EQ(syncWait(db.getProducts()).size(), 3U);
}

TEST_F(DashBoardScreenTest, CloseWithoutAnAnsweringServerClearsTheBusyMarkAndStays) {
    seedProducts(2);
    ASSERT_NO_FATAL_FAILURE(open(1280, 720));
    click("closeButton");
    // named() throws when nothing has this name, so the mark has to stay in the window and merely
    // be hidden.
    ASSERT_TRUE(runUntil([&] { return !named("dashBoardBusy").get_visible(); }));
    settle();
    EXPECT_EQ(navigator().top(), &dashboard());
    EXPECT_EQ(navigator().depth(), 1U);
}

}  // namespace
}  // namespace pos::test
