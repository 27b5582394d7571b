// Reads of the products table on connections of their own: a scan never waits behind a long
// read, long reads stop when nobody wants them, and rows read straight from their columns come
// out as the record's JSON reader has them.

#include <gtest/gtest.h>

#include <glib.h>

#include <atomic>
#include <chrono>
#include <future>

#include "storage/database/database_error.h"
#include "storage/database/product_rows.h"
#include "unit/storage/database_test_support.h"

namespace pos::test {
namespace {

// What an issued read ended with.
template <typename T>
struct Outcome {
    std::optional<T> value;
    std::string error;
    bool done() const { return value || !error.empty(); }
};

template <typename T>
Task<void> record(Task<T> reading, std::shared_ptr<Outcome<T>> outcome) {
    try {
        outcome->value = co_await reading;
    } catch (const std::exception& failure) {
        outcome->error = failure.what();
    }
}

template <typename T>
std::shared_ptr<Outcome<T>> start(Task<T> reading) {
    auto outcome = std::make_shared<Outcome<T>>();
    issue(record(std::move(reading), outcome));
    return outcome;
}

const Product& deref(const Product& product) {
    return product;
}
const Product& deref(const std::shared_ptr<Product>& product) {
    return *product;
}

void runUntil(const std::function<bool()>& done, const char* what) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "timed out waiting for " << what;
        g_main_context_iteration(nullptr, FALSE);
    }
}

class ProductReadsTest : public DatabaseTest {
  protected:
    // A catalogue of `count` products, barcode "B<id>", stored the way a download stores it.
    void storeCatalogue(int count) {
        std::vector<Product> page;
        for (int id = 1; id <= count; ++id) {
            page.push_back(makeProduct(id, "Product " + std::to_string(id),
                                       "C" + std::to_string(id), "B" + std::to_string(id)));
        }
        issue(db().insertProductPage(page, true));
        issue(db().finishProductBulkLoad());
        settle();
    }

    // Holds the first long read at its second check, with rows read and its snapshot open,
    // until released.
    void holdLongReads() {
        db().setLongReadCheckForTesting([this, released = release.get_future().share()] {
            if (++checks == 2) {
                held = true;
                released.wait();
            }
        });
    }

    std::atomic<int> checks = 0;
    std::atomic<bool> held = false;
    std::promise<void> release;
};

TEST_F(ProductReadsTest, ScanIsAnsweredWhileAWholeCatalogueReadRuns) {
    storeCatalogue(3000);
    holdLongReads();
    auto catalogue = start(db().getProductRecords());
    runUntil([&] { return held.load(); }, "the catalogue read under way");

    auto scan = start(db().getProductFromBarcode("B2999"));
    auto firstMatches = start(db().getProductsQueryDefaultCode("Product 29", 5));
    // A product stored after the long read began: the scan waits for the write, not the read.
    std::vector<Product> late{makeProduct(5000, "Late", "L1", "B5000")};
    issue(db().insertProductPage(late));
    auto lateScan = start(db().getProductFromBarcode("B5000"));
    runUntil([&] { return scan->done() && firstMatches->done() && lateScan->done(); },
             "the lookups");

    EXPECT_FALSE(catalogue->done()) << "the lookups waited for the whole catalogue";
    ASSERT_TRUE(scan->value) << scan->error;
    EXPECT_EQ(scan->value->id, 2999);
    ASSERT_TRUE(firstMatches->value) << firstMatches->error;
    EXPECT_EQ(firstMatches->value->size(), 5u);
    ASSERT_TRUE(lateScan->value) << lateScan->error;
    EXPECT_EQ(lateScan->value->displayName, "Late");

    release.set_value();
    runUntil([&] { return catalogue->done(); }, "the catalogue read");
    ASSERT_TRUE(catalogue->value) << catalogue->error;
    // Its rows are those stored when it began, in table order.
    ASSERT_EQ(catalogue->value->size(), 3000u);
    EXPECT_EQ(catalogue->value->front()->id, 1);
    EXPECT_EQ(catalogue->value->back()->id, 3000);
    EXPECT_EQ(syncWait(db().getProducts()).size(), 3001u);
}

TEST_F(ProductReadsTest, SupersededLongReadsStop) {
    storeCatalogue(1000);
    holdLongReads();
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    auto catalogue = start(db().getProductRecords(cancel));
    runUntil([&] { return held.load(); }, "the catalogue read under way");
    auto searchCancel = std::make_shared<std::atomic<bool>>(false);
    auto everyMatch = start(db().searchProductRecords(MyDatabase::ProductSearch::NameOrCode,
                                                      "Product", std::nullopt, searchCancel));
    cancel->store(true);
    searchCancel->store(true);
    release.set_value();
    runUntil([&] { return catalogue->done() && everyMatch->done(); }, "the cancelled reads");

    EXPECT_FALSE(catalogue->value) << "a cancelled catalogue must never read as an empty one";
    EXPECT_NE(catalogue->error.find("superseded"), std::string::npos) << catalogue->error;
    ASSERT_TRUE(everyMatch->value) << everyMatch->error;
    EXPECT_TRUE(everyMatch->value->empty());
    // Nothing was left behind on the connection: the next read is whole.
    EXPECT_EQ(syncWait(db().getProductRecords()).size(), 1000u);
}

// With the catalogue's records in memory, a search's every match is those very records, and
// exactly the rows of the plain search; without all of them, records read from the table.
TEST_F(ProductReadsTest, EveryMatchSharesTheCatalogueRecords) {
    storeCatalogue(600);
    auto catalogue = std::make_shared<MyDatabase::Catalogue>(syncWait(db().getProductRecords()));
    db().shareCatalogue(catalogue);
    using By = MyDatabase::ProductSearch;
    auto ids = [](const auto& products) {
        std::vector<std::int64_t> found;
        for (const auto& product : products) found.push_back(*deref(product).id);
        return found;
    };
    const std::vector<std::pair<By, std::string>> searches{
        {By::NameOrCode, "Product 1"}, {By::NameOrCode, "C5"}, {By::NameOrCode, "t 59"},
        {By::NameOrCode, "%"},         {By::Barcode, "B59"},   {By::Barcode, "9"},
        {By::NameOrCode, "nothing"},
    };
    for (const auto& [by, text] : searches) {
        SCOPED_TRACE(text);
        const auto plain = syncWait(by == By::Barcode ? db().getProductsQueryBarCode(text)
                                                      : db().getProductsQueryDefaultCode(text));
        const auto every = syncWait(db().searchProductRecords(by, text, std::nullopt));
        EXPECT_EQ(ids(every), ids(plain));
        for (const auto& record : every) {
            EXPECT_EQ(record, (*catalogue)[*record->id - 1]) << "a copy of product " << *record->id;
        }
    }

    catalogue->erase(catalogue->begin() + 10);  // product 11 is not in memory
    const auto read =
        syncWait(db().searchProductRecords(By::NameOrCode, "Product 1", std::nullopt));
    EXPECT_EQ(ids(read), ids(syncWait(db().getProductsQueryDefaultCode("Product 1"))));
    EXPECT_NE(read.front(), catalogue->front()) << "records read from the table, not mixed";
}

// Every form a stored cell can take reads as Product::fromJson reads the same row, failures
// included.
TEST_F(ProductReadsTest, RowsReadFromTheirColumnsAsTheRecordReaderReadsThem) {
    SqliteConnection raw(dir / "rows.db");
    // No column types: each cell keeps the type it was given.
    raw.exec(
        "CREATE TABLE p(id, uom_id, unit_count, display_name, lst_price, unit_price, "
        "price_tax_exclusive, price_tax_inclusive, unitTax, image_url, pos_categ_id, barcode, "
        "to_weight, discount, uom_name, default_code, extra)");
    raw.exec(
        "INSERT INTO p VALUES"
        "(1, 2, 3, 'Tea', '1.5', '1.5', '1.5', '1.725', '0.15', '', '[3,\"Drinks\"]', '871', "
        "'0', '0', 'Units', 'T1', 'x'),"
        "(2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "NULL, NULL),"
        "(3.7, 4.2, -1, 'Crème brûlée', 2, 2.5, 'a', 'b', 'c', 'd', 5, 871, 1, 'e', 'f', 'g', 1),"
        "(4, 'two', 1, 'Bad unit', '1', '1', '1', '1', '0', '', 1, 'b', '0', '0', 'u', 'c', 0),"
        "(5, 1, 1, x'4869', '1', '1', '1', '1', '0', '', x'5b315d', 'b', 1.5, '0', 'u', 'c', 0),"
        "(1e30, 1, 1, 'Huge id', '1', '1', '1', '1', '0', '', 1, 'b', '0', '0', 'u', 'c', 0)");
    auto statement = raw.prepare("SELECT * FROM p ORDER BY rowid");
    const ProductRowReader reader(statement);
    int rows = 0;
    while (statement.step()) {
        SCOPED_TRACE("row " + std::to_string(++rows));
        std::optional<Product> expected;
        std::string expectedError;
        try {
            expected = Product::fromJson(statement.row());
        } catch (const std::exception& error) {
            expectedError = error.what();
        }
        std::optional<Product> read;
        std::string readError;
        try {
            read = reader.read(statement);
        } catch (const std::exception& error) {
            readError = error.what();
        }
        EXPECT_EQ(read, expected);
        EXPECT_EQ(readError, expectedError);
    }
    EXPECT_EQ(rows, 6);
}

}  // namespace
}  // namespace pos::test
