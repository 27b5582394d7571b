/*
 * Checks the demo data that the seeder writes and the command line parser that takes the row
 * counts. The fixture creates the schema in a fresh in-memory database and seeds it with the
 * default counts before each test. The tests then read it back through two small SQL helpers, one
 * for a column of text and one for a single number. The parser test stands apart and needs no
 * database.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "backoffice_options.h"
#include "database.h"
#include "ean13.h"
#include "schema.h"
#include "seeder.h"

namespace pos::backoffice {
namespace {

// Reads the first column alone, so a query that must compare several columns joins them into one
// string.
std::vector<std::string> rows(Database& db, const std::string& sql) {
    std::vector<std::string> result;
    auto query = db.prepare(sql);
    while (query.step()) result.push_back(query.text(0));
    return result;
}

// Steps once and reads the first column, which suits count queries: they give one row even when
// nothing matches.
long long single(Database& db, const std::string& sql) {
    auto query = db.prepare(sql);
    query.step();
    return query.integer(0);
}

struct SeededData : ::testing::Test {
    SeededData() {
        createSchema(db);
        Seeder(db, SeedCounts{}).seed();
    }
    // As a member, the database is open before the constructor body creates the schema in it.
    Database db{":memory:"};
};

TEST_F(SeededData, IsTheSameOnEverySeed) {
    // Each ":memory:" connection is a separate SQLite database, so the two seeds share nothing.
    Database other(":memory:");
    createSchema(other);
    Seeder(other, SeedCounts{}).seed();
    // In SQL, joining text with NULL gives NULL, so ifnull keeps a product without a category
    // comparable.
    const std::string products =
        "SELECT id || '|' || name || '|' || barcode || '|' || list_price || '|' || "
        "ifnull(categ_id, '-') FROM products ORDER BY id";
    EXPECT_EQ(rows(db, products), rows(other, products));
    const std::string customers = "SELECT id || name || street || email FROM customers ORDER BY id";
    EXPECT_EQ(rows(db, customers), rows(other, customers));
}

TEST_F(SeededData, BarcodesAreUniqueValidEan13) {
    const auto barcodes = rows(db, "SELECT barcode FROM products");
    ASSERT_EQ(barcodes.size(), 1000u);
    EXPECT_EQ(std::set<std::string>(barcodes.begin(), barcodes.end()).size(), barcodes.size());
    for (const auto& code : barcodes) {
        // The length is asserted first because the next check splits the code into 12 digits and a
        // check digit.
        ASSERT_EQ(code.size(), 13u) << code;
        EXPECT_EQ(code.back() - '0', ean13CheckDigit(code.substr(0, 12))) << code;
    }
    // A fixed case that does not depend on the seeder: the weights 1 and 3 give 20 + 3 x 23 = 89,
    // and 1 more reaches 90.
    EXPECT_EQ(makeEan13("400638133393"), "4006381333931");
}

TEST_F(SeededData, CoversWhatTheTillsScreensShow) {
    EXPECT_GT(single(db, "SELECT count(*) FROM products WHERE to_weight = 1"), 0);
    EXPECT_GE(single(db, "SELECT count(DISTINCT tax_rate) FROM products"), 3);
    EXPECT_GT(single(db, "SELECT count(*) FROM products WHERE tax_rate = 0"), 0);
    EXPECT_GT(single(db, "SELECT count(*) FROM products WHERE categ_id IS NULL"), 0);
    EXPECT_GT(single(db, "SELECT count(*) FROM products WHERE has_image = 0"), 0);
    EXPECT_GT(single(db, "SELECT count(*) FROM products WHERE discount IS NOT NULL"), 0);
    EXPECT_EQ(single(db, "SELECT count(*) FROM categories"), 25);
    EXPECT_GT(single(db, "SELECT count(*) FROM categories WHERE parent_id IS NOT NULL"), 10);
    EXPECT_EQ(single(db, "SELECT count(*) FROM pricelists"), 3);
    EXPECT_EQ(single(db, "SELECT count(*) FROM customers"), 300);
    EXPECT_GT(single(db, "SELECT count(*) FROM countries WHERE vat_label IS NULL"), 0);
    EXPECT_GT(single(db, "SELECT count(*) FROM shops WHERE cash_control = 1"), 0);
    EXPECT_GT(single(db, "SELECT count(*) FROM shops WHERE cash_control = 0"), 0);
    // The join counts positions just among currencies that some shop uses; one that no shop refers
    // to would not help.
    EXPECT_EQ(single(db,
                     "SELECT count(DISTINCT c.position) FROM shops s JOIN currencies c "
                     "ON c.id = s.currency_id"),
              2);
    EXPECT_GT(single(db, "SELECT count(*) FROM employees WHERE pin IS NULL OR pin = ''"), 0);
    // A NULL pin does not satisfy != in SQL, so this counts the employees who do have one.
    EXPECT_GT(single(db, "SELECT count(*) FROM employees WHERE pin != ''"), 0);
    for (const char* type : {"cash", "bank", "pay_later"}) {
        EXPECT_GT(single(db, std::string("SELECT count(*) FROM payment_methods WHERE type = '") +
                                 type + "'"),
                  0)
            << type;
    }
    // The accounts keep a digest, never the password itself.
    for (const auto& digest : rows(db, "SELECT password_digest FROM agents")) {
        EXPECT_TRUE(digest.starts_with("$argon2id$")) << digest;
    }
}

TEST(BackofficeOptionsTest, RefusesBadCommandLines) {
    const std::vector<std::vector<std::string>> bad = {
        {"--products", "100001"}, {"--products", "-1"},  {"--port", "70000"},
        {"--fault", "getUOM"},    {"--fault", "x:drop"}, {"stray"},
    };
    // Taken by value, since the program name is inserted in front; args[1] is then the first
    // argument under test.
    for (auto args : bad) {
        args.insert(args.begin(), "ralmopos-backoffice");
        std::vector<char*> argv;
        // The pointers lead into the strings of args, so the loop needs a reference and args must
        // not change afterwards.
        for (auto& arg : args) argv.push_back(arg.data());
        SCOPED_TRACE(args[1]);
        EXPECT_THROW(BackofficeOptions::parse(static_cast<int>(argv.size()), argv.data()),
                     std::invalid_argument);
    }
}

}  // namespace
}  // namespace pos::backoffice
