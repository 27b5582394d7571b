/*
 * Exercises the product page inside the whole dashboard: grid layout, price texts, tapping and
 * dragging tiles, failed downloads, syncing, price lists and the way to the search and back. Tests
 * seed the database, open a window of a chosen size and then work on the grid, the cart and the
 * snack bars, letting the main loop run where results arrive later. Seeded products are numbered
 * from 1 while tiles are indexed from 0, so index 2 shows "Product 3" at 3.5. Retry waits run on
 * the fake clock, which a test has to advance itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "async/sync_wait.h"
#include "dash_board_fixture.h"
#include "helper/session_currency.h"
#include "main_loop_until.h"
#include "screenshot.h"
#include "storage/database/my_database.h"
#include "widget_lookup.h"

namespace pos::test {
namespace {

// A pointer pressed on the tile at (x, fromY) of its own input window, moved to toY in steps,
// and released.
void dragOn(ProductLayout& tile, double x, double fromY, double toY) {
    GdkWindow* window = nullptr;
    // The tile's get_window() is the parent's window here, and the tile's own input window is one
    // of its children. GTK keeps the owning widget as a window's user data, which is how the right
    // child is picked out.
    for (GList* child = gdk_window_peek_children(tile.get_window()->gobj()); child;
         child = child->next) {
        gpointer owner = nullptr;
        gdk_window_get_user_data(GDK_WINDOW(child->data), &owner);
        if (owner == tile.gobj()) {
            window = GDK_WINDOW(child->data);
        }
    }
    ASSERT_NE(window, nullptr);
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
    auto send = [&](GdkEventType type, double y) {
        GdkEvent* event = gdk_event_new(type);
        if (type == GDK_MOTION_NOTIFY) {
            // The event owns a reference to its window, and gdk_event_free() releases it. Without
            // the extra reference here the tile's window would lose one with each event sent.
            event->motion.window = GDK_WINDOW(g_object_ref(window));
            event->motion.x = x;
            event->motion.y = y;
            // The motion has to say that the primary button is held, or it would be plain hovering
            // and not part of a drag.
            event->motion.state = GDK_BUTTON1_MASK;
        } else {
            event->button.window = GDK_WINDOW(g_object_ref(window));
            event->button.x = x;
            event->button.y = y;
            event->button.button = GDK_BUTTON_PRIMARY;
        }
        // A newly made event names no device. Giving them all the seat's pointer makes the press,
        // the motions and the release one pointer's sequence.
        gdk_event_set_device(event, gdk_seat_get_pointer(seat));
        // Hands the event straight to GTK, so its handlers have run before send() returns and the
        // order of the sequence is kept.
        gtk_main_do_event(event);
        gdk_event_free(event);
    };
    send(GDK_BUTTON_PRESS, fromY);
    // Four equal steps that end exactly at toY: from 150 to -150 the pointer passes 75, 0, -75 and
    // -150. The positions are not corrected for the tile moving with the scrolled view.
    for (int step = 1; step <= 4; ++step) {
        send(GDK_MOTION_NOTIFY, fromY + (toY - fromY) * step / 4);
    }
    send(GDK_BUTTON_RELEASE, toY);
    flushMainLoop();
}

using HomePageTest = DashBoardTest;

TEST_F(HomePageTest, GridFollowsTheWindow) {
    struct Case {
        int width;
        int height;
        int columns;
        bool cartBeside;
    };
    const Case cases[] = {
        {1280, 720, 3, true},
        {1280, 800, 3, true},
        {800, 1280, 4, false},
        {500, 900, 2, false},
    };
    // Seeded once; the windows opened in turn below all read the same stored products.
    seedProducts(40);
    for (const auto& c : cases) {
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        SCOPED_TRACE(size);
        ASSERT_NO_FATAL_FAILURE(open(c.width, c.height));
        auto& grid = home().grid();
        EXPECT_EQ(grid.columns(), c.columns);
        EXPECT_EQ(home().area().showsCart(), c.cartBeside);
        // With the cart beside it the grid gets the window's width divided by 1.8: 1280 / 1.8 is
        // 711.1, so 711 pixels. Without the cart it has the full width.
        const int expectedWidth =
            c.cartBeside ? static_cast<int>(std::lround(c.width / 1.8)) : c.width;
        EXPECT_EQ(grid.get_allocated_width(), expectedWidth);

        auto* first = grid.tileAt(0);
        ASSERT_NE(first, nullptr);
        // The tile's shape depends on the window's width, not on the tile's own. At 500 the aspect
        // is 1 - 0.18 = 0.82, so a tile 200 wide has to be about 244 high; the tolerance of 2
        // covers rounding to whole pixels.
        const double aspect = 1.0 - 90.0 / c.width;
        EXPECT_NEAR(first->get_allocated_height(), first->get_allocated_width() / aspect, 2.0);

        auto& buttons = named("floatingButtons");
        int x = 0;
        int y = 0;
        // The buttons' position is turned into the page's coordinates, so that their centre can be
        // compared with the page's width.
        ASSERT_TRUE(buttons.translate_coordinates(home(), 0, 0, x, y));
        const int centre = x + buttons.get_allocated_width() / 2;
        if (c.cartBeside) {
            EXPECT_NEAR(centre, home().get_allocated_width() / 2, 2);
        } else {
            // On the layouts without the cart the buttons sit to the right: on a page 500 wide
            // their centre lies beyond 375.
            EXPECT_GT(centre, home().get_allocated_width() * 3 / 4);
        }
        saveScreenshot(*window, "home_" + size);
        // The old window goes, and the main loop finishes with it, before open() builds the next.
        // The references taken in this round end with it.
        window.reset();
        flushMainLoop();
    }
}

TEST_F(HomePageTest, PriceLineCarriesTheSessionCurrency) {
    struct Case {
        const char* position;
        std::optional<std::string> unit;
        const char* line;
    };
    // The position decides the side the sign stands on, and a missing unit drops the slash along
    // with it.
    const Case cases[] = {
        {"after", "Units", "4.5\u20ac/Units"},
        {"before", "kg", "\u20ac4.5/kg"},
        {"before", std::nullopt, "\u20ac4.5"},
    };
    for (const auto& c : cases) {
        SessionCurrency::set("\u20ac", c.position);
        Product product;
        product.unitPrice = "4.5";
        product.uomName = c.unit;
        EXPECT_EQ(ProductLayout::priceLine(product), c.line);
    }
    // This test sets the currency itself, so it clears it too; the other price texts in these
    // tests expect no sign.
    SessionCurrency::set("", "");
}

TEST_F(HomePageTest, TappingATileAddsOneUnitAndSaysSo) {
    seedProducts(4);
    ASSERT_NO_FATAL_FAILURE(open(500, 900));
    auto* tile = home().grid().tileAt(2);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->nameLabel().get_text(), "Product 3");
    EXPECT_EQ(tile->priceLabel().get_text(), "3.5/Units");

    for (int tap = 0; tap < 3; ++tap) {
        tile->clicked();
        // Read right after the tap, with no turn of the main loop: the message has to come with
        // the click.
        EXPECT_EQ(snacks().currentText(), "Added to cart");
        EXPECT_EQ(snacks().currentKind(), SnackKind::black);
    }
    // Three taps on one tile make a single line of quantity 3, not three lines.
    ASSERT_EQ(cart().count(), 1U);
    EXPECT_EQ(cart().products()[0]->unitCount, 3);
    // Lets the cart's pending writes finish, so the table read next holds the last quantity and
    // not an earlier one.
    settle();
    auto stored = syncWait(db.getCartProducts());
    ASSERT_EQ(stored.size(), 1U);
    EXPECT_EQ(stored[0].unitCount, 3);

    // A price edited on the cart line stays on the line: the tile keeps the catalogue's.
    auto line = cart().products()[0];
    // This changes the cart's own line through its pointer. The tile must refer to another object,
    // or its price would turn to 2.75 as well.
    line->unitPrice = "2.75";
    cart().updateCartProduct(line);
    settle();
    EXPECT_EQ(tile->product()->unitPrice, "3.5");
    EXPECT_EQ(tile->priceLabel().get_text(), "3.5/Units");
}

// A failing product page never hides the cart: what is shown stays, under a bar that says so
// and, once the download has given up, offers to go on.
TEST_F(HomePageTest, AFailedProductPageKeepsTheCartAndOffersARetry) {
    // No back office: every product page fails.
    ASSERT_NO_FATAL_FAILURE(open(1280, 720));
    // No product can be downloaded here, so the line is made by hand and put straight into the
    // cart.
    auto line = std::make_shared<Product>();
    line->id = 9;
    line->displayName = "Kept line";
    line->unitPrice = line->priceTaxInclusive = "1";
    cart().addToCart(line, false);
    ASSERT_TRUE(runUntil([&] { return home().failureBar().get_visible(); }));
    EXPECT_EQ(home().shownBody(), "products");
    EXPECT_TRUE(named("cartLine0").is_visible());
    EXPECT_FALSE(named("productFailureRetry").get_visible())
        << "the download still tries by itself";

    // The waits between attempts run on the fake clock, so time is pushed on by 20 seconds a round
    // and settle() lets the due attempt fail. The loop ends as soon as the button shows and gives
    // up after 10 rounds, or 200 seconds.
    for (int i = 0; i < 10 && !named("productFailureRetry").get_visible(); ++i) {
        clock.advance(std::chrono::seconds(20));
        settle();
    }
    ASSERT_TRUE(named("productFailureRetry").get_visible());
    // The bar goes at once; against no back office the retried page fails again soon after.
    dynamic_cast<Gtk::Button&>(named("productFailureRetry")).clicked();
    EXPECT_FALSE(home().failureBar().get_visible());
    ASSERT_TRUE(runUntil([&] { return home().failureBar().get_visible(); }));
    EXPECT_TRUE(named("cartLine0").is_visible());
}

TEST_F(HomePageTest, SyncReadsTheStoredCategoriesAgain) {
    seedProducts(2);
    ASSERT_NO_FATAL_FAILURE(open(1280, 720));
    const auto before = categories().categories().size();
    std::vector<Category> stored(1);
    stored[0].id = 99;
    stored[0].name = "Stored since";
    // Written straight to the table, past the provider, so the list can grow only when the sync
    // reads the table again.
    issue(db.insertCategories(stored));
    click("syncButton");
    ASSERT_TRUE(runUntil([&] { return categories().categories().size() == before + 1; }));
    EXPECT_EQ(categories().categories().back().name, "Stored since");
}

TEST_F(HomePageTest, LargeCatalogueBuildsOnlyTheTilesInView) {
    seedProducts(5000);
    ASSERT_NO_FATAL_FAILURE(open(1280, 800));
    auto& grid = home().grid();
    // The number of tile widgets alive for the first view. It must not depend on the 5000
    // products.
    const std::size_t pool = grid.liveTiles();
    EXPECT_GT(pool, 0U);
    EXPECT_LT(pool, 40U);

    auto adjustment = grid.vadjustment();
    // An adjustment's value is the top of the visible part, so its largest value is the upper end
    // less one page.
    adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
    flushMainLoop();
    auto* last = grid.tileAt(4999);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->nameLabel().get_text(), "Product 5000");
    EXPECT_TRUE(last->get_mapped());
    // Index 0 has scrolled out of view, so it has no tile any more, although its product is still
    // in the list.
    EXPECT_EQ(grid.tileAt(0), nullptr);
    // Scrolling may need one more row of tiles than the start, for rows partly in view: at 3
    // columns, the first count plus 3.
    EXPECT_LE(grid.liveTiles(), pool + static_cast<std::size_t>(grid.columns()));
}

TEST_F(HomePageTest, DraggingAcrossTheTilesScrollsAndATapStillAdds) {
    seedProducts(200);
    ASSERT_NO_FATAL_FAILURE(open(500, 900));
    auto& grid = home().grid();
    dragOn(*grid.tileAt(2), 50, 150, -150);
    // Moving the pointer from 150 up to -150 scrolls the grid down by the same 300 pixels.
    EXPECT_NEAR(grid.vadjustment()->get_value(), 300, 1);
    EXPECT_EQ(cart().count(), 0U) << "a drag is no tap";
    // Past the top the view stops at the first row.
    dragOn(*grid.tileAt(2), 50, 20, 700);
    // The pointer goes down by 680 while the view is only 300 from the top, so the value stops at
    // 0.
    EXPECT_EQ(grid.vadjustment()->get_value(), 0);

    auto* tile = grid.tileAt(1);
    ASSERT_NE(tile, nullptr);
    // A press and release in place after two drags still counts as a tap. The tile at index 1 is
    // the product with id 2.
    clickAt(*tile, 20, 20);
    ASSERT_EQ(cart().count(), 1U);
    EXPECT_EQ(*cart().products()[0]->id, 2);
}

TEST_F(HomePageTest, PriceListChangesTheShownPrices) {
    seedProducts(6);
    // The list gives product 5 the price 12.0. That product is at index 4; index 3 is not on the
    // list and keeps its 4.5.
    PriceListItem list{1, "Wholesale", std::vector<PricelistData>{{5, 12.0}}};
    syncWait(db.insertPriceList({list}));
    ASSERT_NO_FATAL_FAILURE(open(500, 900));
    issue(categories().fetchPriceListDataFromDb());
    // The tile is looked up afresh on every turn, and a null one just means waiting on.
    ASSERT_TRUE(runUntil([&] {
        auto* tile = home().grid().tileAt(4);
        return tile && tile->priceLabel().get_text() == "12.0/Units";
    }));
    EXPECT_EQ(home().grid().tileAt(3)->priceLabel().get_text(), "4.5/Units");
}

TEST_F(HomePageTest, SearchButtonOpensTheSearchAsANewScreen) {
    seedProducts(4);
    ASSERT_NO_FATAL_FAILURE(open(500, 900));
    click("searchButton");
    // Opening the page takes some turns of the main loop, and the check for null lets the
    // condition be asked at any point of them.
    ASSERT_TRUE(runUntil(
        [&] { return navigator().top() && navigator().top()->get_name() == "SearchPage"; }));
    navigator().pop();
    ASSERT_TRUE(runUntil([&] { return navigator().top() == &dashboard(); }));
    // The dashboard stayed beneath the search, so its products are still there after going back.
    EXPECT_EQ(home().grid().products().size(), 4U);
}

}  // namespace
}  // namespace pos::test
