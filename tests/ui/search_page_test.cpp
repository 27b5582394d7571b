/*
 * Drives the search page against a catalogue of three products, from typed text through the search
 * provider to the grid and the cart. The fixture stores the products before a test opens the page,
 * and typing returns only once the provider has signalled a change, so the grid can be read
 * straight after. The tests cover matching by name and barcode, adding by tap, price list prices
 * and what a reopened page shows.
 */
#include <gtest/gtest.h>
#include <gtkmm.h>

#include "async/sync_wait.h"
#include "main_loop_until.h"
#include "providers/search_provider.h"
#include "screens/search/search_page.h"
#include "screenshot.h"
#include "selling_fixture.h"
#include "storage/database/my_database.h"

namespace pos::test {
namespace {

Product product(std::int64_t id, std::string name, std::string barcode, std::string price) {
    Product p;
    p.id = id;
    p.displayName = std::move(name);
    p.barcode = std::move(barcode);
    // Copied rather than moved, because the same text also fills the tax-inclusive price; with a
    // tax of 0.0 the two are equal.
    p.unitPrice = price;
    p.priceTaxInclusive = price;
    p.unitTax = "0.0";
    return p;
}

class SearchPageTest : public SellingScreenTest {
  protected:
    void SetUp() override {
        SellingScreenTest::SetUp();
        storeCatalogue({product(1, "Green tea", "4006381333931", "3.5"),
                        product(2, "Coffee beans", "5012345678900", "8.0"),
                        product(3, "Tea cups", "111", "12.0")});
    }

    void openSearch(int width = 1280, int height = 800) {
        open([](ScreenContext& context) { return std::make_unique<SearchPage>(context.images()); },
             width, height);
        // As on the dashboard, the cart has loaded its table before the first tap.
        cart();
        settle();
    }
    // Looks up the top of the stack on each call, so after a replace it gives the new page; the
    // reference cast throws if another kind of screen is on top.
    SearchPage& page() { return dynamic_cast<SearchPage&>(*navigator().top()); }
    // Types the whole text into the field and waits for the search to answer.
    void type(const std::string& text) {
        int answers = 0;
        // Connected before the text is set, so an answer given during that call is counted too.
        sigc::connection counting =
            app->read<SearchProvider>().signalChanged().connect([&] { ++answers; });
        page().field().set_text(text);
        ASSERT_TRUE(runUntil([&] { return answers > 0; })) << text;
        counting.disconnect();
        settle();
    }
    std::vector<std::string> shownNames() {
        std::vector<std::string> names;
        for (const auto& p : page().grid().products()) names.push_back(*p->displayName);
        return names;
    }
};

TEST_F(SearchPageTest, TypingFindsProductsAndATapAddsThemToTheCart) {
    openSearch();
    EXPECT_TRUE(page().showsNoProducts());
    EXPECT_EQ(page().hint().get_text(), text("search") + "...");
    EXPECT_TRUE(page().hint().get_visible());
    EXPECT_TRUE(page().field().has_focus());
    saveScreenshot(*window, "search_page_empty");

    type("tea");
    // Case is ignored: "tea" matches both "Green tea" and "Tea cups", while "Coffee beans" is left
    // out.
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Green tea", "Tea cups"}));
    EXPECT_FALSE(page().showsNoProducts());
    EXPECT_TRUE(runUntil([&] { return page().grid().columns() == 4; }));
    saveScreenshot(*window, "search_page_results");

    EXPECT_FALSE(page().hint().get_visible());

    // No name holds these digits; the match comes from the start of barcode 4006381333931.
    type("4006");
    ASSERT_EQ(shownNames(), (std::vector<std::string>{"Green tea"}));
    ASSERT_TRUE(runUntil([&] { return page().grid().tileAt(0) != nullptr; }));
    // Two taps on the same tile must give one cart line with quantity 2, not two lines.
    page().grid().tileAt(0)->clicked();
    page().grid().tileAt(0)->clicked();
    settle();
    ASSERT_EQ(cart().count(), 1U);
    EXPECT_EQ(cart().products()[0]->unitCount, 2);
    EXPECT_EQ(snacks().currentText(), text("addedToCart"));
    EXPECT_NE(cart().products()[0], page().grid().products()[0]) << "a record of its own";

    type("zzz");
    EXPECT_TRUE(page().showsNoProducts());
    // An empty search finds nothing rather than listing the whole catalogue.
    type("");
    EXPECT_TRUE(page().showsNoProducts());
}

TEST_F(SearchPageTest, ResultsTakeTheSelectedPriceListAndStayForTheNextVisit) {
    PriceListItem list;
    list.id = 1;
    list.name = "Happy hour";
    // Gives product 1 a price of 2.0 in place of its own 3.5; product 3 has no entry and keeps
    // 12.0.
    list.data = std::vector<PricelistData>{{1, 2.0}};
    syncWait(db.insertPriceListItem(list));
    openSearch(500, 900);
    // A width of 500 gives two columns, where the default 1280 gives four.
    EXPECT_TRUE(runUntil([&] { return page().grid().columns() == 2; }));

    type("tea");
    ASSERT_EQ(page().grid().products().size(), 2U);
    EXPECT_EQ(page().grid().products()[0]->unitPrice, "2.0");
    EXPECT_EQ(page().grid().products()[1]->unitPrice, "12.0");

    // Reopened: the last results under an empty field.
    issue(navigator().replace(std::make_unique<SearchPage>(app->context().images())));
    ASSERT_TRUE(runUntil([&] { return navigator().top() && navigator().top()->get_mapped(); }));
    settle();
    EXPECT_EQ(page().field().get_text(), "");
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Green tea", "Tea cups"}));
}

}  // namespace
}  // namespace pos::test
