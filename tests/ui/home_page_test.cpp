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
    seedProducts(40);
    for (const auto& c : cases) {
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        SCOPED_TRACE(size);
        ASSERT_NO_FATAL_FAILURE(open(c.width, c.height));
        auto& grid = home().grid();
        EXPECT_EQ(grid.columns(), c.columns);
        EXPECT_EQ(home().area().showsCart(), c.cartBeside);
        const int expectedWidth =
            c.cartBeside ? static_cast<int>(std::lround(c.width / 1.8)) : c.width;
        EXPECT_EQ(grid.get_allocated_width(), expectedWidth);

        auto* first = grid.tileAt(0);
        ASSERT_NE(first, nullptr);
        const double aspect = 1.0 - 90.0 / c.width;
        EXPECT_NEAR(first->get_allocated_height(), first->get_allocated_width() / aspect, 2.0);

        auto& buttons = named("floatingButtons");
        int x = 0;
        int y = 0;
        ASSERT_TRUE(buttons.translate_coordinates(home(), 0, 0, x, y));
        const int centre = x + buttons.get_allocated_width() / 2;
        if (c.cartBeside) {
            EXPECT_NEAR(centre, home().get_allocated_width() / 2, 2);
        } else {
            EXPECT_GT(centre, home().get_allocated_width() * 3 / 4);
        }
        saveScreenshot(*window, "home_" + size);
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
        EXPECT_EQ(snacks().currentText(), "Added to cart");
        EXPECT_EQ(snacks().currentKind(), SnackKind::black);
    }
    ASSERT_EQ(cart().count(), 1U);
    EXPECT_EQ(cart().products()[0]->unitCount, 3);
    // The cart line is the grid's own record.
    EXPECT_EQ(cart().products()[0], tile->product());
    settle();
    auto stored = syncWait(MyDatabase::db().getCartProducts());
    ASSERT_EQ(stored.size(), 1U);
    EXPECT_EQ(stored[0].unitCount, 3);

    // A price edited on the cart line shows on its tile.
    auto line = cart().products()[0];
    line->unitPrice = "2.75";
    cart().updateCartProduct(line);
    EXPECT_EQ(tile->priceLabel().get_text(), "2.75/Units");
}

TEST_F(HomePageTest, LargeCatalogueBuildsOnlyTheTilesInView) {
    seedProducts(5000);
    ASSERT_NO_FATAL_FAILURE(open(1280, 800));
    auto& grid = home().grid();
    const std::size_t pool = grid.liveTiles();
    EXPECT_GT(pool, 0U);
    EXPECT_LT(pool, 40U);

    auto adjustment = grid.vadjustment();
    adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
    flushMainLoop();
    auto* last = grid.tileAt(4999);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->nameLabel().get_text(), "Product 5000");
    EXPECT_TRUE(last->get_mapped());
    EXPECT_EQ(grid.tileAt(0), nullptr);
    EXPECT_LE(grid.liveTiles(), pool + static_cast<std::size_t>(grid.columns()));
}

TEST_F(HomePageTest, PriceListChangesTheShownPrices) {
    seedProducts(6);
    PriceListItem list{1, "Wholesale", std::vector<PricelistData>{{5, 12.0}}};
    syncWait(MyDatabase::db().insertPriceList({list}));
    ASSERT_NO_FATAL_FAILURE(open(500, 900));
    issue(categories().fetchPriceListDataFromDb());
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
    ASSERT_TRUE(runUntil(
        [&] { return navigator().top() && navigator().top()->get_name() == "SearchPage"; }));
    navigator().pop();
    ASSERT_TRUE(runUntil([&] { return navigator().top() == &dashboard(); }));
    EXPECT_EQ(home().grid().products().size(), 4U);
}

}  // namespace
}  // namespace pos::test
