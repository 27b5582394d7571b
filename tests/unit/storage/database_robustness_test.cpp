// What the database must survive: hostile search texts, a full disk, a corrupt file, a second
// till process on the same folder, and the process being killed right after an awaited write.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "storage/database/database_error.h"
#include "unit/storage/database_test_support.h"

namespace pos::test {
namespace {

using Strings = std::vector<std::string>;

// Awaits the task and gives back the text of the exception it throws. An empty string means it
// finished without one, so a test that looks for a message with find() also fails when the call
// unexpectedly succeeds. An exception not derived from std::exception passes through to the test.
std::string errorOf(auto task) {
    try {
        syncWait(std::move(task));
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// Starts each test with eight stored products that differ in letter case, accents, quotes, LIKE
// wildcards inside the data and missing codes. The tests judge a search by comparing its ids with
// those of expected(), not by a hand-written list for each text.
class DatabaseSearchTest : public DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        std::vector<Product> products{
            makeProduct(1, "Earl Grey Tea", "TEA-001", "5012345678900"),
            makeProduct(2, "earl grey decaf", "TEA-002", "5012345678917"),
            makeProduct(3, "100% Juice", "JU_1", "400000000001"),
            makeProduct(4, "O'Neill's Scone", "SC'1", "400000000002"),
            makeProduct(5, "Crème brûlée", "CRÈME", "400000000003"),
            makeProduct(6, "CRÈME caramel", "x", "400000000004"),
            makeProduct(7, "Semi; colon", "DROP", "123"),
        };
        // Product 8 has NULL in both code columns. NULL LIKE anything is NULL, so a barcode search
        // leaves it out even for the empty text, while the name search can still find it.
        products.push_back(makeProduct(8, "No code"));
        products.back().defaultCode.reset();
        products.back().barcode.reset();
        syncWait(db().insertProducts(products));
    }

    // What a plain LIKE scan over the stored rows gives for the same text.
    Strings expected(const std::string& text, const char* columns) {
        // The pattern ends at the first NUL byte, so the five bytes "ea\0rl" become "%ea%".
        // Without a NUL, find() gives npos and substr() keeps the whole text. Wildcards in the
        // text are left unescaped, so "_" and "%" act as wildcards here and the searches must
        // treat them alike.
        std::string pattern = "%" + text.substr(0, text.find('\0')) + "%";
        // Writes issued without being awaited must be in the file before a second connection reads
        // it; otherwise the scan and the search could see different rows.
        settle();
        SqliteConnection raw(file());
        auto statement =
            raw.prepare(std::string("SELECT id FROM products WHERE ") + columns + " ORDER BY id");
        // The condition names ?1 once per column, so this single bind serves them all. Binding
        // also keeps quotes in the text out of the SQL.
        statement.bind(1, std::string_view(pattern));
        Strings ids;
        while (statement.step()) ids.push_back(statement.column(0).dump());
        return ids;
    }

    static Strings ids(const std::vector<Product>& products) {
        Strings found;
        for (const auto& p : products) found.push_back(std::to_string(*p.id));
        return found;
    }
};

// Runs each text through both searches and the scan. SQLite's LIKE folds case for ASCII letters
// only: "CRÈME" finds product 5 by its code and product 6 by its name, while "crème" finds product
// 5 alone.
TEST_F(DatabaseSearchTest, SearchesGiveExactlyWhatAPlainLikeScanGives) {
    const Strings texts = {
        "",
        "e",
        "ea",
        "ear",
        "EARL",
        "Earl Grey",
        "grey t",
        "tea-00",
        "%",
        "_",
        "100%",
        "0%J",
        "JU_",
        "j_ic",
        "o'n",
        "'",
        "''",
        "crème",
        "CRÈME",
        "rème",
        "ÈME",
        "èm",
        "; DROP TABLE",
        "DROP",
        "012345",
        "50123456789",
        "7",
        "%%%",
        "e_r_l",
        "not there",
        "\"",
        std::string("ea\0rl", 5),
        std::string(10000, 'a'),
        "' OR '1'='1",
        "tea'); DELETE FROM products; --",
    };
    const char* nameOrCode = "display_name LIKE ?1 OR default_code LIKE ?1";
    // The schema is read before the searches and compared after them, together with the row count,
    // to show that texts such as "; DROP TABLE" were handled as plain data.
    const Strings schema = column("SELECT sql FROM sqlite_schema");
    for (const auto& text : texts) {
        SCOPED_TRACE("search text: " + text.substr(0, 40));
        EXPECT_EQ(ids(syncWait(db().getProductsQueryDefaultCode(text))),
                  expected(text, nameOrCode));
        EXPECT_EQ(ids(syncWait(db().getProductsQueryBarCode(text))),
                  expected(text, "barcode LIKE ?1"));
        // With a limit: the first of the same matches.
        for (const std::size_t limit : {1u, 2u}) {
            Strings first = expected(text, nameOrCode);
            // The min() matters because resize() also grows a vector. With no match and a limit of
            // 2, a bare resize(2) would expect two empty ids and fail a correct search.
            first.resize(std::min(first.size(), limit));
            EXPECT_EQ(ids(syncWait(db().getProductsQueryDefaultCode(text, limit))), first);
            first = expected(text, "barcode LIKE ?1");
            first.resize(std::min(first.size(), limit));
            EXPECT_EQ(ids(syncWait(db().getProductsQueryBarCode(text, limit))), first);
        }
    }
    // These answers are written out, so the test does not rest on the scan alone: an error shared
    // by search and scan would still show here.
    EXPECT_EQ(ids(syncWait(db().getProductsQueryDefaultCode("earl"))), (Strings{"1", "2"}));
    EXPECT_EQ(ids(syncWait(db().getProductsQueryDefaultCode("crème"))), Strings{"5"});
    EXPECT_EQ(column("SELECT count(*) FROM products"), Strings{"8"});
    EXPECT_EQ(column("SELECT sql FROM sqlite_schema"), schema);
}

// Changes rows in four ways and checks that the old words stop matching. Product 1 loses "Earl
// Grey Tea" when it is stored again under the same id, which leaves product 2 as the one match for
// "earl".
TEST_F(DatabaseSearchTest, IndexFollowsReplacedUpdatedAndDeletedProducts) {
    std::vector<Product> renamed{makeProduct(1, "Green Tea", "TEA-001", "999")};
    syncWait(db().insertProducts(renamed));
    EXPECT_EQ(ids(syncWait(db().getProductsQueryDefaultCode("earl"))), Strings{"2"});
    EXPECT_EQ(ids(syncWait(db().getProductsQueryDefaultCode("green"))), Strings{"1"});
    EXPECT_EQ(ids(syncWait(db().getProductsQueryBarCode("999"))), Strings{"1"});
    // This change is made by plain SQL and not through a method of the database class, so the
    // index can only follow it by means stored in the file itself, such as triggers.
    execRaw("UPDATE products SET display_name = 'Mint' WHERE id = 2");
    EXPECT_TRUE(syncWait(db().getProductsQueryDefaultCode("earl")).empty());
    syncWait(db().deleteProduct());
    EXPECT_TRUE(syncWait(db().getProductsQueryDefaultCode("tea")).empty());
    // A full-text table takes an insert into the column of its own name as a command. No row is
    // stored; the index is checked, and an inconsistency comes back as an SQL error.
    execRaw("INSERT INTO products_search(products_search) VALUES ('integrity-check')");
}

// A download stores its pages with the index suspended and builds it once at the end; searches
// give the plain LIKE rows throughout, after the end, and after a till closed half-way.
TEST_F(DatabaseSearchTest, BulkLoadedPagesAreSearchedExactlyLikeAPlainScan) {
    const char* adjectives[] = {"Green", "Clean", "Greek", "Golden", "Crème", "Old"};
    const char* nouns[] = {"Tea", "Cleaner", "Grapes", "Yoghurt", "brûlée", "Loaf"};
    std::vector<std::vector<Product>> pages;
    // Builds 2000 products in 100 pages of 20. Id 102, for example, becomes "Green Loaf 102" with
    // code "Tea-102" and barcode "2001000000714": 102 % 6 is 0, 102 / 6 % 6 is 5, and 102 divides
    // by 3.
    for (int id = 100; id < 2100; ++id) {
        // Id 100 gives 0 here, so the first page exists before pages.back() is used.
        if ((id - 100) % 20 == 0) pages.emplace_back();
        pages.back().push_back(makeProduct(
            id,
            std::string(adjectives[id % 6]) + " " + nouns[(id / 6) % 6] + " " + std::to_string(id),
            std::string(nouns[id % 6]).substr(0, 3) + "-" + std::to_string(id),
            (id % 3 ? "871" : "200") + std::to_string(1000000000 + id * 7)));
    }
    const Strings texts = {"Gre",   "Cle",     "gre",   "871",   "8710000", "2000",
                           "Tea 1", "Loaf 20", "crème", "ÈME b", "Gre_k",   "1%3",
                           "Yog-",  "999999",  "e",     "G"};
    const char* nameOrCode = "display_name LIKE ?1 OR default_code LIKE ?1";
    // Called in the three states the index passes through: during the load, after reopening a
    // half-finished load, and after the load is finished. A limit of 100 really cuts, since "Gre"
    // matches about a third of the products.
    auto searchesMatchAScan = [&] {
        for (const auto& text : texts) {
            SCOPED_TRACE("search text: " + text);
            for (const std::optional<std::size_t> limit :
                 {std::optional<std::size_t>(100), std::optional<std::size_t>()}) {
                Strings names = expected(text, nameOrCode);
                Strings codes = expected(text, "barcode LIKE ?1");
                if (limit) {
                    names.resize(std::min(names.size(), *limit));
                    codes.resize(std::min(codes.size(), *limit));
                }
                EXPECT_EQ(ids(syncWait(db().getProductsQueryDefaultCode(text, limit))), names);
                EXPECT_EQ(ids(syncWait(db().getProductsQueryBarCode(text, limit))), codes);
            }
        }
    };
    // This trigger's presence in the schema tells whether the index is kept up row by row. It has
    // to be gone during a bulk load and back after the next opening or after
    // finishProductBulkLoad().
    const char* trigger = "SELECT name FROM sqlite_schema WHERE name = 'products_search_insert'";

    // The first page replaces the eight stored products.
    for (std::size_t i = 0; i < pages.size() / 2; ++i)
        issue(db().insertProductPage(pages[i], i == 0));
    settle();
    EXPECT_TRUE(column(trigger).empty()) << "the index follows row by row during the load";
    searchesMatchAScan();
    // Fifty pages of 20 make 1000. A count of 1008 would mean that the first page had not replaced
    // the rows from SetUp().
    EXPECT_EQ(column("SELECT count(*) FROM products"), Strings{"1000"});

    // Closed half-way: the next opening builds the index from what was stored.
    database.reset();
    // The first db() call after the reset opens the file again, so the index must be complete
    // before this first search is answered.
    searchesMatchAScan();
    EXPECT_EQ(column(trigger), Strings{"products_search_insert"});
    execRaw("INSERT INTO products_search(products_search) VALUES ('integrity-check')");

    // The second half leaves out the replace argument, so the 1000 rows stored before the
    // reopening have to stay and the count goes on to 2000.
    for (std::size_t i = pages.size() / 2; i < pages.size(); ++i)
        issue(db().insertProductPage(pages[i]));
    issue(db().finishProductBulkLoad());
    settle();
    EXPECT_EQ(column(trigger), Strings{"products_search_insert"});
    EXPECT_EQ(column("SELECT count(*) FROM products"), Strings{"2000"});
    execRaw("INSERT INTO products_search(products_search) VALUES ('integrity-check')");
    searchesMatchAScan();
    // An issued write that fails does not throw into the test; its message is collected in this
    // list, so the list has to be checked separately.
    EXPECT_TRUE(issuedFailures.empty());
}

// The customer search goes through its index for three characters or more: the same rows in the
// same order as a plain LIKE scan, after inserts, replacements, updates and the till's own
// customers (negative ids) alike.
TEST_F(DatabaseTest, CustomerSearchGivesExactlyWhatAPlainLikeScanGives) {
    auto customer = [](std::int64_t id, std::optional<std::string> name,
                       std::optional<std::string> phone, std::optional<std::string> street) {
        Customer c;
        c.id = id;
        c.name = std::move(name);
        c.phone = std::move(phone);
        c.street = std::move(street);
        return c;
    };
    // The ids go in unsorted, yet results are compared in id order. Customer 7 has no name, phone
    // or street and so matches no text, not even the empty one, because NULL LIKE '%%' is not
    // true.
    std::vector<Customer> customers{
        customer(5, "Anna Berg", "+1 555 0100", "Mill Lane 4"),
        customer(2, "O'Brien", "555-0199", "High Street"),
        customer(9, "Crème Dupont", std::nullopt, "Rue de l'Église"),
        customer(3, "100% Juice Ltd", "0123", std::nullopt),
        customer(7, std::nullopt, std::nullopt, std::nullopt),
        customer(4, "annabel", "5550100", "MILL_LANE"),
    };
    syncWait(db().insertCustomers(customers));
    Customer tillMade = customer(-1, "Till Anna", "999", "Harbour Road");
    syncWait(db().insertCustomer(tillMade));
    // Replaced and updated rows are found by their new values only.
    std::vector<Customer> replaced{customer(2, "Obrien Smith", "555-0199", "High Street")};
    syncWait(db().insertCustomers(replaced));
    // After this update customer 3 no longer contains "100%". That text still finds customers 4
    // and 5, whose phones contain "100", because the percent sign acts as a wildcard.
    syncWait(db().updateCustomer(customer(3, "Juice Bar", "0123", "Quay")));

    auto plainScan = [&](const std::string& text) {
        std::string pattern = "%" + text.substr(0, text.find('\0')) + "%";
        settle();
        SqliteConnection raw(file());
        auto statement = raw.prepare(
            "SELECT id FROM customers WHERE name LIKE ?1 OR phone LIKE ?1 OR street LIKE ?1");
        statement.bind(1, std::string_view(pattern));
        Strings ids;
        while (statement.step()) ids.push_back(statement.column(0).dump());
        return ids;
    };
    // The ids keep the order in which the search returned them, so the comparison with plainScan()
    // covers the order as well as the set of rows.
    auto searched = [&](const std::string& text) {
        Strings ids;
        for (const auto& c : syncWait(db().getCustomersByKeword(text))) {
            ids.push_back(std::to_string(*c.id));
        }
        return ids;
    };
    for (const std::string& text :
         Strings{"",        "a",     "an",        "ann",         "ANNA",   "anna b",
                 "555",     "5550",  "0100",      "mill",        "mill_",  "l_ne",
                 "100%",    "0%",    "%",         "_",           "o'b",    "obr",
                 "O'Brien", "crème", "CRÈME",     "èm",          "église", "juice",
                 "quay",    "har",   "not there", "' OR 1=1 --", "\"",     std::string(300, 'a')}) {
        SCOPED_TRACE("search text: " + text.substr(0, 40));
        EXPECT_EQ(searched(text), plainScan(text));
    }
    // "Till Anna" is -1, "annabel" is 4 and "Anna Berg" is 5: the till's own customer comes first
    // because its negative id sorts lowest.
    EXPECT_EQ(searched("anna"), (Strings{"-1", "4", "5"}));
    EXPECT_TRUE(searched("obri").size() == 1);
    execRaw("INSERT INTO customers_search(customers_search) VALUES ('integrity-check')");
}

// A search cancelled before the worker reaches it is skipped and gives no rows.
TEST_F(DatabaseTest, CancelledCustomerSearchGivesNothing) {
    std::vector<Customer> customers(3);
    for (std::size_t i = 0; i < customers.size(); ++i) {
        customers[i].id = static_cast<std::int64_t>(i) + 1;
        customers[i].name = "Ann";
    }
    syncWait(db().insertCustomers(customers));
    // The caller and the database's worker both hold this flag, hence a shared pointer to an
    // atomic. The first search, with the flag still false, shows that three rows would be found.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    EXPECT_EQ(syncWait(db().getCustomersByKeword("ann", cancel)).size(), 3u);
    cancel->store(true);
    EXPECT_TRUE(syncWait(db().getCustomersByKeword("ann", cancel)).empty());
}

TEST_F(DatabaseTest, FullDiskFailsTheAwaitedWriteAndKeepsEverythingElse) {
    // A page cap stands in for a full disk: the file may not grow past what it has now.
    syncWait(db("PRAGMA max_page_count = 80").database());
    std::vector<Product> before{makeProduct(1, "Stored before")};
    issue(db().insertProducts(before));
    // With SQLite's default page size of 4096 bytes, 80 pages hold 327,680 bytes, so two million
    // characters cannot fit whatever else is stored.
    std::string hugeOrder(2'000'000, 'x');
    std::string error = errorOf(db().insertOrder("Order 1", "1700000000000000", "sync", hugeOrder));
    EXPECT_NE(error.find("insertOrder: database or disk is full"), std::string::npos) << error;

    // A large issued write among small ones fails alone; the ones around it are stored.
    std::vector<Product> batch{makeProduct(2, "Small"), makeProduct(3, std::string(2'000'000, 'y')),
                               makeProduct(4, "Small too")};
    issue(db().insertProducts(batch));
    syncWait(db().insertOrder("Order 2", "1700000000000001", "sync", "{}"));
    settle();
    // One failure for a batch of three means that product 3 was refused by itself. Products 2 and
    // 4, issued in the same call, must be in the table below.
    ASSERT_EQ(issuedFailures.size(), 1u);
    EXPECT_NE(issuedFailures[0].find("insertProducts: database or disk is full"),
              std::string::npos);
    EXPECT_EQ(column("SELECT id FROM products"), (Strings{"1", "2", "4"}));
    EXPECT_EQ(column("SELECT name FROM orders"), Strings{"Order 2"});
}

TEST_F(DatabaseTest, CorruptFileGivesAClearErrorAndNoCrash) {
    std::filesystem::create_directories(file().parent_path());
    {
        // The stream lives in its own block so that its bytes are flushed and the file is closed
        // before SQLite opens it. The content lacks the header every SQLite file begins with.
        std::ofstream garbage(file(), std::ios::binary);
        garbage << std::string(8192, '\x5a');
    }
    std::string error = errorOf(db().getProducts());
    EXPECT_NE(error.find("file is not a database"), std::string::npos) << error;
    // Writes are refused the same way, and the next statement tries the file again.
    EXPECT_NE(errorOf(db().insertOrder("A", "1", "sync", "{}")).find("not a database"),
              std::string::npos);
    // The same database object must recover: with the bad file gone, the next read creates a fresh
    // database and finds it empty, without a restart.
    std::filesystem::remove(file());
    EXPECT_TRUE(syncWait(db().getProducts()).empty());
}

TEST_F(DatabaseTest, ReadOnlyFileRefusesWritesClearlyAndKeepsWhatIsStored) {
    std::vector<Product> stored{makeProduct(1, "Stored before")};
    syncWait(db().insertProducts(stored));
    database.reset();
    // Root ignores file permissions, so SQLite's own read-only switch stands in for them.
    db("PRAGMA query_only = 1");

    std::string error = errorOf(db().insertOrder("Order 1", "1700000000000000", "sync", "{}"));
    EXPECT_NE(error.find("insertOrder: attempt to write a readonly database"), std::string::npos)
        << error;
    std::vector<Product> more{makeProduct(2, "Refused")};
    // The same refusal takes two routes: the awaited insertOrder() throws it, while this issued
    // insert puts it into issuedFailures. Reading must still work afterwards.
    issue(db().insertProducts(more));
    settle();
    ASSERT_EQ(issuedFailures.size(), 1u);
    EXPECT_NE(issuedFailures[0].find("insertProducts: attempt to write a readonly database"),
              std::string::npos);
    auto products = syncWait(db().getProducts());
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(products[0].displayName, "Stored before");
}

// Customers' names and phones are for the till's user alone, in a new database and in one an
// earlier version made readable by everyone.
TEST_F(DatabaseTest, DatabaseFilesAreTheTillUsersAlone) {
    namespace fs = std::filesystem;
    // A single permission bit for group or others is enough, not just the read bits. Mode 0640
    // masked with 077 leaves 040 and counts as open; 0600 leaves nothing.
    auto othersMayRead = [](const fs::path& path) {
        return (fs::status(path).permissions() & (fs::perms::group_all | fs::perms::others_all)) !=
               fs::perms::none;
    };
    std::vector<Product> products{makeProduct(1, "Tea")};
    issue(db().insertProducts(products));
    ASSERT_EQ(syncWait(db().getProducts()).size(), 1u);
    ASSERT_TRUE(fs::exists(file()));
    EXPECT_FALSE(othersMayRead(file()));
    // The write-ahead log holds recently written rows, so it needs the same protection as the main
    // file. It is checked before the reset because SQLite normally deletes it when the last
    // connection closes.
    EXPECT_FALSE(othersMayRead(fs::path(file().string() + "-wal")));
    database.reset();

    fs::permissions(file(), fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
    // Confirms that the wider permissions took effect; without this, the final check could pass
    // although the reopening had changed nothing.
    ASSERT_TRUE(othersMayRead(file()));
    EXPECT_EQ(syncWait(db().getProducts()).size(), 1u);
    EXPECT_FALSE(othersMayRead(file()));
}

// Text the till stored itself is read with the same care as a reply: a corrupt or absurdly
// nested row is left out with a warning and never hides the others.
TEST_F(DatabaseTest, ACorruptStoredRowIsLeftOutAndTheOthersAreRead) {
    syncWait(db().insertOrder("Good", "1700000000000000", "sync", R"({"config_id":"7"})"));
    syncWait(db().insertOrder("Cut", "1700000000000001", "sync", R"({"name":"Cu)"));
    syncWait(db().insertOrder("Deep", "1700000000000002", "sync",
                              std::string(100000, '[') + std::string(100000, ']')));
    const auto orders = syncWait(db().getOrders());
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].configId, "7");
    // Reading one order by name reports the damage as an error, whereas the list above leaves the
    // row out and goes on.
    EXPECT_NE(errorOf(db().getOrder("Cut")).find("the stored order Cut is not readable JSON"),
              std::string::npos);

    // A column of the wrong kind leaves that row out of the orders and of the history's rows.
    execRaw(
        "INSERT INTO orders(name, creation_date, status, content) VALUES "
        "('Stamp', 'yesterday', 'sync', '{}')");
    EXPECT_EQ(syncWait(db().getOrders()).size(), 1u);
    const auto rows = syncWait(db().getOrderRows());
    // Good, Cut and Deep are listed, since these rows do not depend on readable content. Stamp is
    // missing because its date is the text 'yesterday', which an INTEGER column keeps as text.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "Good");
    EXPECT_EQ(syncWait(db().getOrderRowsByDate(0, 1800000000000000)).size(), 3u);

    execRaw("INSERT INTO hold_cart(holdModelList) VALUES ('{\"date\":')");
    EXPECT_TRUE(syncWait(db().getHoldCarts()).empty());
    execRaw("INSERT INTO pricelist(id, name, data) VALUES (1, 'Broken', '[{')");
    EXPECT_TRUE(syncWait(db().getPriceList()).empty());
}

TEST_F(DatabaseTest, BadCreationDateFailsBeforeAnythingIsWritten) {
    std::string error = errorOf(db().insertOrder("A", "12x", "sync", "{}"));
    // Makes sure that the file and its tables exist, so the count below gives 0 and does not fail
    // on a missing table.
    syncWait(db().database());
    EXPECT_NE(error.find("12x"), std::string::npos);
    EXPECT_EQ(column("SELECT count(*) FROM orders"), Strings{"0"});
}

TEST_F(DatabaseTest, SecondTillOnTheSameFileWaitsInsteadOfDroppingWrites) {
    MyDatabase other(file());
    std::vector<Product> mine, theirs;
    for (int i = 0; i < 300; ++i) {
        // The two id ranges, 0 to 299 and 1000 to 1299, do not overlap, so no row can replace
        // another and a total below 600 means a lost write.
        mine.push_back(makeProduct(i, "mine"));
        theirs.push_back(makeProduct(1000 + i, "theirs"));
    }
    for (int i = 0; i < 300; ++i) {
        std::vector<Product> one{mine[i]}, two{theirs[i]};
        issue(db().insertProducts(one));
        issue(other.insertProducts(two));
    }
    // The second database has its own queue, so it is drained separately before the rows are
    // counted.
    other.drain();
    settle();
    // The streamed part is evaluated only if the check fails, which is when the list has a front
    // element to show.
    EXPECT_TRUE(issuedFailures.empty()) << issuedFailures.front();
    EXPECT_EQ(column("SELECT count(*) FROM products"), Strings{"600"});
}

TEST_F(DatabaseTest, AwaitedOrderSurvivesTheProcessBeingKilledAtOnce) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // The fork comes before this test's first db() call, because an open SQLite connection must
    // not be carried into a child process.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        MyDatabase till(file());
        syncWait(till.insertOrder("Order 00042", "1700000000000000", "unsync", R"({"a":1})"));
        char done = 'k';
        // The byte is sent after syncWait() has returned, so the parent kills the child only once
        // the order was reported stored. _exit() ends the child without running the test program's
        // own cleanup.
        if (write(pipeEnds[1], &done, 1) != 1) _exit(2);
        while (true) pause();
    }
    // The parent must give up its copy of the write end. If the child died early, read() would
    // then return 0 and fail the assertion; with the copy open it would wait forever.
    close(pipeEnds[1]);
    char signal = 0;
    ASSERT_EQ(read(pipeEnds[0], &signal, 1), 1);
    // SIGKILL cannot be caught, so no destructor runs and the database is not closed in order.
    // What is read below is what insertOrder() had already put into the file.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeEnds[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    EXPECT_EQ(column("SELECT name || '|' || creation_date || '|' || status FROM orders"),
              Strings{"Order 00042|1700000000000000|unsync"});
}

}  // namespace
}  // namespace pos::test
