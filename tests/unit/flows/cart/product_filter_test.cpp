/*
 * Checks which products the home grid shows and at what prices, given the selected category and
 * price list. Products collect in a shared list of records; filtering writes the price list's
 * prices into those same records and returns the ones that belong to the category. ShownProducts
 * does this step by step while a list grows, telling the grid to append or to start over. Because
 * prices are written in place, the order in which lists are applied matters, and several tests
 * call the filter only for that effect.
 */
#include "flows/home/product_filter_logic.h"
#include "flows/home/shown_products.h"

#include <gtest/gtest.h>

#include "unit/storage/database_test_support.h"

namespace pos::test {
namespace {

PriceListItem priceList(std::int64_t id, std::vector<PricelistData> prices) {
    PriceListItem item;
    item.id = id;
    item.name = "List " + std::to_string(id);
    item.data = std::move(prices);
    return item;
}

PricelistData price(std::int64_t productId, double value) {
    PricelistData entry;
    entry.productId = productId;
    entry.price = value;
    return entry;
}

class ProductFilterTest : public DatabaseTest {
  protected:
    // The categories behind "All Products": 7, 8 (no products), and the price lists A and B.
    void SetUp() override {
        DatabaseTest::SetUp();
        std::vector<Category> stored(2);
        stored[0].id = 7;
        stored[0].name = "Drinks";
        stored[1].id = 8;
        stored[1].name = "Empty";
        issue(db().insertCategories(stored));
        // List 1 prices products 5 and 6. List 2 leaves out product 5 and names product 6 twice,
        // at 4 and then at 9, for the tests of omitted and repeated entries.
        issue(db().insertPriceList(
            {priceList(1, {price(5, 12), price(6, 3)}), priceList(2, {price(6, 4), price(6, 9)})}));
        categories = std::make_unique<CategoryProvider>(db());
        settle();
        // Two categories were stored; the third is "All Products" at position 0, so Drinks is
        // position 1 and Empty position 2.
        ASSERT_EQ(categories->categories().size(), 3u);
        ASSERT_EQ(categories->priceLists().size(), 2u);
    }

    // The category is raw JSON because the tests feed it numbers, texts, a boolean and arrays. The
    // starting prices agree with the default rate: 10 + 0.25 x 10 = 12.5.
    void add(std::int64_t id, Json category, std::string rate = "0.25") {
        auto product = std::make_shared<Product>(makeProduct(id, "P" + std::to_string(id)));
        product->posCategId = std::move(category);
        product->unitPrice = "10";
        product->priceTaxInclusive = "12.5";
        product->unitTax = std::move(rate);
        records->push_back(std::move(product));
    }

    std::vector<std::int64_t> shownIds() {
        std::vector<std::int64_t> ids;
        // The filter also changes prices in the records, so calling this and ignoring the ids is a
        // way to apply the selected list.
        for (const auto& product : filterProductList({records, records->size()}, *categories)) {
            ids.push_back(*product->id);
        }
        return ids;
    }

    std::shared_ptr<Product> record(std::int64_t id) {
        for (const auto& product : *records) {
            if (product->id == id) return product;
        }
        return nullptr;
    }

    std::shared_ptr<std::vector<std::shared_ptr<Product>>> records =
        std::make_shared<std::vector<std::shared_ptr<Product>>>();
    std::unique_ptr<CategoryProvider> categories;
};

TEST_F(ProductFilterTest, AllProductsShowsEveryRecordAtTheListsPrices) {
    add(5, 7);
    add(6, "0");
    add(9, Json::array({3, "Drinks"}));
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{5, 6, 9}));
    // A price set by a list is written with a decimal, "12.0", while an untouched one keeps its
    // original text "10". The format thus shows which records were rewritten.
    EXPECT_EQ(record(5)->unitPrice, "12.0");
    EXPECT_EQ(record(5)->priceTaxInclusive, "15.0") << "0.25 x 12 + 12";
    EXPECT_EQ(record(6)->unitPrice, "3.0");
    EXPECT_EQ(record(9)->unitPrice, "10") << "not named by the list";
    EXPECT_EQ(record(9)->priceTaxInclusive, "12.5");
}

TEST_F(ProductFilterTest, CategoryMatchesByText) {
    add(1, 7);
    add(2, "7");
    add(3, "0");
    add(4, false);
    add(5, Json::array({7, "Drinks"}));
    add(6, 7.0);
    struct Case {
        std::size_t position;
        std::vector<std::int64_t> shown;
    };
    // The category is compared as text: 7 and "7" both match Drinks, while 7.0, false and an array
    // that contains 7 do not.
    for (const auto& c : {Case{1, {1, 2}}, Case{2, {}}}) {
        categories->setSelected(c.position);
        EXPECT_EQ(shownIds(), c.shown) << "category position " << c.position;
    }
}

TEST_F(ProductFilterTest, AProductLeftOutOfTheNextListKeepsItsPrice) {
    add(5, 7);
    add(6, 7);
    // Applies list 1, which is selected from the start, so product 5 is at 12 before the switch.
    // List 2 does not name it, and it stays at 12 instead of returning to its original 10.
    shownIds();
    categories->setSelectedPriceItem(categories->priceLists()[1]);
    shownIds();
    EXPECT_EQ(record(5)->unitPrice, "12.0");
    EXPECT_EQ(record(6)->unitPrice, "9.0") << "the later entry for a product wins";
    EXPECT_EQ(record(6)->priceTaxInclusive, "11.25");
}

TEST_F(ProductFilterTest, ARateThatIsNoNumberAddsNoTax) {
    // These texts can be read as floating-point values, so a plain conversion would carry them
    // into the price. The rate must count as 0, leaving the tax-inclusive price equal to the
    // price.
    for (const char* rate : {"NaN", "Infinity", "-Infinity"}) {
        SCOPED_TRACE(rate);
        records->clear();
        add(5, 7, rate);
        shownIds();
        EXPECT_EQ(record(5)->unitPrice, "12.0");
        EXPECT_EQ(record(5)->priceTaxInclusive, "12.0");
    }
}

// The grid during a download: each page's products are priced and filtered as they come and
// follow what is shown; a change of price list or category goes over everything once.
TEST_F(ProductFilterTest, TheGridsProductsAfterAPriceListChangeDuringADownload) {
    ShownProducts shown;
    std::vector<std::int64_t> grid;
    // Does what the grid does with a change: clear first if asked to, then append. The result
    // tells whether the grid started over.
    auto page = [&](bool selectionChanged) {
        auto change = shown.update({records, records->size()}, *categories, selectionChanged);
        if (change.replace) grid.clear();
        for (const auto& product : change.products) grid.push_back(*product->id);
        return change.replace;
    };
    add(5, 7);
    add(9, "0");
    EXPECT_TRUE(page(true));
    EXPECT_EQ(record(5)->unitPrice, "12.0");
    // A marker in place of a price. If product 5 were priced again by list 1, this text would turn
    // back into "12.0".
    record(5)->unitPrice = "already shown";
    add(12, 7);
    EXPECT_FALSE(page(false));
    EXPECT_EQ(grid, (std::vector<std::int64_t>{5, 9, 12}));
    EXPECT_EQ(record(5)->unitPrice, "already shown") << "a page prices only what it adds";

    categories->setSelectedPriceItem(categories->priceLists()[1]);
    add(6, 7);
    // Everything is gone over again and product 6 gets its price from list 2. Product 5 is visited
    // too, but keeps the marker because that list does not name it.
    EXPECT_TRUE(page(true));
    EXPECT_EQ(grid, (std::vector<std::int64_t>{5, 9, 12, 6}));
    EXPECT_EQ(record(6)->unitPrice, "9.0") << "the list chosen during the download";
    EXPECT_EQ(record(5)->unitPrice, "already shown") << "not named by the new list";

    categories->setSelected(1);
    EXPECT_TRUE(page(true));
    EXPECT_EQ(grid, (std::vector<std::int64_t>{5, 12, 6}));
    add(13, "0");
    add(14, 7);
    // Product 13 is in category "0" and is filtered out; product 14 is appended without a restart.
    // The next call has to remember that both were handled, or 14 would appear twice.
    EXPECT_FALSE(page(false));
    EXPECT_EQ(grid, (std::vector<std::int64_t>{5, 12, 6, 14}));
    EXPECT_FALSE(page(false));
    EXPECT_EQ(grid, (std::vector<std::int64_t>{5, 12, 6, 14})) << "nothing new, nothing added";

    // Another load (the sync button) starts over with its own list.
    auto previous = records;
    // The variable previous keeps the old list alive, so the new one cannot be given the same
    // address and be taken for it.
    records = std::make_shared<std::vector<std::shared_ptr<Product>>>();
    add(6, 7);
    // The grid starts over although no selection change is reported, because the list itself is
    // another one. The category and price list chosen before still apply.
    EXPECT_TRUE(page(false));
    EXPECT_EQ(grid, (std::vector<std::int64_t>{6}));
    EXPECT_EQ(record(6)->unitPrice, "9.0");
}

TEST(PriceList, EntriesWithoutProductOrPriceNameNothing) {
    auto product = std::make_shared<Product>(makeProduct(5, "P5"));
    product->id.reset();
    auto other = std::make_shared<Product>(makeProduct(6, "P6"));
    // One entry has neither id nor price, and one names product 6 without a price. The first must
    // not match the product whose id was reset, although two absent ids compare as equal.
    PriceListItem list = priceList(1, {PricelistData{}, PricelistData{6, std::nullopt}});
    std::vector<std::shared_ptr<Product>> both{product, other};
    applyPriceList(both, list);
    EXPECT_EQ(product->unitPrice, "12.5");
    EXPECT_EQ(other->unitPrice, "12.5");
}

}  // namespace
}  // namespace pos::test
