// Round trips through every table, the boolean-or-value conversion, and the statements' exact
// effect on the stored rows.

#include <chrono>
#include <cstdio>

#include "storage/database/database_error.h"
#include "storage/database/pin_digest.h"
#include "unit/storage/database_test_support.h"

namespace pos::test {
namespace {

using Strings = std::vector<std::string>;

TEST_F(DatabaseTest, FirstStartCreatesTheFileWithTheTenTablesAndEmptyReads) {
    // Waits until the file is open and its tables are made, so the direct looks at the file below
    // find something to read.
    syncWait(db().database());
    EXPECT_TRUE(std::filesystem::exists(file()));
    EXPECT_EQ(column("PRAGMA user_version"), Strings{"1"});
    // SQLite keeps each CREATE statement as it was written, so even spacing counts, as in "unitTax
    // TEXT,image_url" for the cart. Ordering by rowid makes the creation order part of the check.
    // A new table whose name is not excluded here fails this test.
    EXPECT_EQ(column("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE "
                     "'%search%' AND name NOT IN ('sqlite_sequence', 'order_requests', "
                     "'catalogue_download', 'cart_shop') "
                     "ORDER BY rowid"),
              (Strings{
                  "CREATE TABLE country(id INTEGER PRIMARY KEY, name TEXT, vat_label TEXT)",
                  "CREATE TABLE products(id INTEGER PRIMARY KEY, uom_id INTEGER, unit_count "
                  "INTEGER, display_name TEXT, lst_price TEXT, unit_price TEXT, "
                  "price_tax_exclusive TEXT, price_tax_inclusive TEXT, unitTax TEXT, image_url "
                  "TEXT, pos_categ_id TEXT, barcode TEXT, to_weight TEXT, discount TEXT, "
                  "uom_name TEXT, default_code TEXT)",
                  "CREATE TABLE customers(id INTEGER PRIMARY KEY, name TEXT, street TEXT, "
                  "state_id INTEGER, city TEXT, vat TEXT, country_id INTEGER, "
                  "property_product_pricelist INTEGER, phone TEXT, zip TEXT, "
                  "property_account_position_id TEXT, barcode TEXT, mobile TEXT, write_date "
                  "TEXT, email TEXT, sync_status TEXT)",
                  "CREATE TABLE cart(id INTEGER PRIMARY KEY, uom_id INTEGER, unit_count "
                  "INTEGER, display_name TEXT, lst_price TEXT, unit_price TEXT, "
                  "price_tax_exclusive TEXT, price_tax_inclusive TEXT, unitTax TEXT,image_url "
                  "TEXT, pos_categ_id TEXT, barcode TEXT, to_weight TEXT, discount TEXT, "
                  "uom_name TEXT,default_code TEXT)",
                  "CREATE TABLE payment_methods(id INTEGER PRIMARY KEY, name TEXT, type TEXT, "
                  "amountTendered TEXT, amountReturned TEXT)",
                  "CREATE TABLE orders(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, "
                  "creation_date INTEGER, status TEXT, content TEXT,sync_status TEXT)",
                  "CREATE TABLE hold_cart(id INTEGER PRIMARY KEY AUTOINCREMENT, date TEXT, "
                  "holdModelList TEXT)",
                  "CREATE TABLE category(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, "
                  "parent_id TEXT, product_count INTEGER)",
                  "CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT, pos_security_pin "
                  "TEXT, agentProfileImage TEXT)",
                  "CREATE TABLE pricelist(id INTEGER PRIMARY KEY, name TEXT, data TEXT)",
              }));
    // WAL mode is recorded in the database file, so it shows up for other connections too.
    EXPECT_EQ(column("PRAGMA journal_mode"), Strings{"wal"});

    // An empty table must give an empty list and not an error; a first start goes through these
    // reads before anything has been downloaded.
    EXPECT_TRUE(syncWait(db().getProducts()).empty());
    EXPECT_TRUE(syncWait(db().getCartProducts()).empty());
    EXPECT_TRUE(syncWait(db().getCustomers()).empty());
    EXPECT_TRUE(syncWait(db().getCategories()).empty());
    EXPECT_TRUE(syncWait(db().getPriceList()).empty());
    EXPECT_TRUE(syncWait(db().getPaymentMethods()).empty());
    EXPECT_TRUE(syncWait(db().getUsers()).empty());
    EXPECT_TRUE(syncWait(db().getCountries()).empty());
    EXPECT_TRUE(syncWait(db().getOrders()).empty());
    EXPECT_TRUE(syncWait(db().getHoldCarts()).empty());
}

TEST_F(DatabaseTest, ExistingFileKeepsItsTablesAndRows) {
    std::vector<Product> products{makeProduct(1, "Tea")};
    syncWait(db().insertProducts(products));
    database.reset();
    // The extra column marks the existing table. It is added while the database is closed, and the
    // next db() call has to open the file without creating its tables anew.
    execRaw("ALTER TABLE country ADD COLUMN extra TEXT");
    EXPECT_EQ(syncWait(db().getProducts()).size(), 1u);
    // Three original columns and the added one make 4. A result of 3 would mean that the table had
    // been dropped and created again.
    EXPECT_EQ(column("SELECT count(*) FROM pragma_table_info('country')"), Strings{"4"});
}

// The insert turns booleans into "0" and "1" in the caller's own records before they are stored,
// so these records can be compared with what is read back.
TEST_F(DatabaseTest, ProductsRoundTripWithBooleansStoredAsText) {
    std::vector<Product> products{makeProduct(7, "Tea", "T-1", "5012345678900"),
                                  makeProduct(8, "Scale apples")};
    products[0].posCategId = false;
    products[1].toWeight = true;
    products[1].posCategId = 4;
    syncWait(db().insertProducts(products));

    // The caller's records changed too.
    EXPECT_EQ(products[0].posCategId, "0");
    EXPECT_EQ(products[0].toWeight, "0");
    EXPECT_EQ(products[1].toWeight, "1");
    // typeof() shows that the column really holds text: a stored integer 0 would look the same
    // once joined with the bars.
    EXPECT_EQ(column("SELECT pos_categ_id || '|' || to_weight || '|' || typeof(to_weight) FROM "
                     "products ORDER BY id"),
              (Strings{"0|0|text", "4|1|text"}));

    auto stored = syncWait(db().getProducts());
    ASSERT_EQ(stored.size(), 2u);
    // The first product can be compared whole because its converted fields are already text. The
    // second cannot: the caller still holds the number 4 where the table gives "4".
    EXPECT_EQ(stored[0], products[0]);
    EXPECT_EQ(stored[1].posCategId, "4");  // a TEXT column keeps the number as text
    EXPECT_EQ(syncWait(db().getProductFromBarcode("5012345678900")), products[0]);
}

TEST_F(DatabaseTest, AnyFieldHoldingAListIsStoredAsItsJsonText) {
    std::vector<Product> products{makeProduct(1, "Tea")};
    products[0].posCategId = Json::array({3, "Drinks", 2.5});
    syncWait(db().insertProducts(products));
    // The list is kept as compact JSON, so its order and number forms survive in a TEXT column,
    // and the write does not fail for want of a matching SQL type.
    EXPECT_EQ(column("SELECT pos_categ_id FROM products"), Strings{R"([3,"Drinks",2.5])"});
    EXPECT_TRUE(issuedFailures.empty());
}

TEST_F(DatabaseTest, UnknownBarcodeFailsWithNotFound) {
    std::vector<Product> products{makeProduct(1, "Tea", "", "111")};
    syncWait(db().insertProducts(products));
    EXPECT_THROW(syncWait(db().getProductFromBarcode("222")), NotFoundError);
    // An empty barcode is treated as unknown too; it must not fall back on some product in the
    // table.
    EXPECT_THROW(syncWait(db().getProductFromBarcode("")), NotFoundError);
}

TEST_F(DatabaseTest, ReadIssuedAfterUnawaitedWritesSeesThem) {
    std::vector<Product> old{makeProduct(1, "Old")};
    syncWait(db().insertProducts(old));
    // Neither the delete nor the insert after it is awaited. The read below is queued behind both,
    // so it must see products 2 and 3 and no longer product 1.
    issue(db().deleteProduct());
    std::vector<Product> fresh{makeProduct(2, "New"), makeProduct(3, "Newer")};
    issue(db().insertProducts(fresh));
    auto products = syncWait(db().getProducts());
    ASSERT_EQ(products.size(), 2u);
    EXPECT_EQ(products[0].displayName, "New");
    // The search has to agree with the table: the deleted product's words may not linger in the
    // index.
    EXPECT_TRUE(syncWait(db().getProductsQueryDefaultCode("Old")).empty());
}

TEST_F(DatabaseTest, CartKeepsOneLinePerProduct) {
    Product tea = makeProduct(1, "Tea");
    tea.toWeight = true;
    syncWait(db().insertCartProduct(tea));
    EXPECT_EQ(tea.toWeight, "1");
    tea.unitCount = 3;
    // Product 1 is stored a second time with a count of 3. The line is replaced and the counts are
    // not added, so the cart shows "1:3" once.
    syncWait(db().insertCartProduct(tea));
    Product cake = makeProduct(2, "Cake");
    syncWait(db().insertCartProduct(cake));
    EXPECT_EQ(column("SELECT id || ':' || unit_count FROM cart"), (Strings{"1:3", "2:1"}));

    cake.discount = "10";
    cake.unitCount = 4;
    syncWait(db().updateCartProduct(cake));
    auto cart = syncWait(db().getCartProducts());
    ASSERT_EQ(cart.size(), 2u);
    EXPECT_EQ(cart[1].discount, "10");
    EXPECT_EQ(cart[1].unitCount, 4);

    // A NULL count, which the methods used here do not write themselves, is read back as one unit.
    execRaw("UPDATE cart SET unit_count = NULL WHERE id = 1");
    EXPECT_EQ(syncWait(db().getCartProducts())[0].unitCount, 1);

    syncWait(db().deleteCartProduct(1));
    EXPECT_EQ(column("SELECT id FROM cart"), Strings{"2"});
    syncWait(db().deleteCartTable());
    EXPECT_TRUE(syncWait(db().getCartProducts()).empty());
}

// Sets two fields to false and one to true, so one customer shows both results of the boolean
// conversion. A status of std::nullopt stands for a customer stored without any.
Customer makeCustomer(std::int64_t id, std::string name, std::optional<std::string> status) {
    Customer customer;
    customer.id = id;
    customer.name = std::move(name);
    customer.street = "1 High St";
    customer.phone = "0123";
    customer.stateId = false;
    customer.countryId = false;
    customer.propertyAccountPositionId = true;
    customer.syncStatus = std::move(status);
    return customer;
}

TEST_F(DatabaseTest, CustomersGetSyncedStatusWhenEmptyAndBooleansAsText) {
    std::vector<Customer> customers{makeCustomer(1, "Ann", std::nullopt),
                                    makeCustomer(2, "Bob", "unsync")};
    syncWait(db().insertCustomers(customers));
    // The missing status is filled in on the caller's record as well as in the row, while Bob's
    // "unsync" is kept. Overwriting it would make a customer still to be sent look finished.
    EXPECT_EQ(customers[0].syncStatus, "synced");
    EXPECT_EQ(column("SELECT sync_status || '|' || state_id || '|' || "
                     "property_account_position_id || '|' || country_id FROM customers"),
              (Strings{"synced|0|1|0", "unsync|0|1|0"}));

    Customer created = makeCustomer(-1, "Till customer", "unsynced");
    syncWait(db().insertCustomer(created));
    EXPECT_EQ(created.stateId, "0");
    EXPECT_EQ(column("SELECT sync_status FROM customers WHERE id = -1"), Strings{"unsynced"});

    // A plain update leaves booleans unconverted (bound as 1/0) and replaces every column.
    Customer changed = customers[1];
    changed.name = "Robert";
    // updateCustomer() does not turn this into "1" first. The boolean is bound as the integer 1,
    // the INTEGER column keeps it so, and the check below expects a number.
    changed.stateId = true;
    syncWait(db().updateCustomer(changed));
    auto stored = syncWait(db().getCustomers());
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[2].name, "Robert");  // rows in id order: -1, 1, 2
    EXPECT_EQ(stored[2].stateId, 1);
}

TEST_F(DatabaseTest, CustomerSearchMatchesNamePhoneOrStreetWithQuotesAsText) {
    std::vector<Customer> customers{makeCustomer(1, "O'Brien", std::nullopt),
                                    makeCustomer(2, "Smith", std::nullopt)};
    customers[1].phone = "555-0199";
    customers[1].street = "Mill Lane";
    syncWait(db().insertCustomers(customers));
    auto names = [&](std::string keyword) {
        Strings found;
        for (auto& c : syncWait(db().getCustomersByKeword(keyword))) found.push_back(*c.name);
        return found;
    };
    EXPECT_EQ(names("o'b"), Strings{"O'Brien"});
    EXPECT_EQ(names("0199"), Strings{"Smith"});
    EXPECT_EQ(names("MILL"), Strings{"Smith"});
    // The empty keyword becomes a pattern that matches any non-NULL text, so both customers are
    // listed.
    EXPECT_EQ(names(""), (Strings{"O'Brien", "Smith"}));
    // The keyword is searched for as it stands. Had it become part of the SQL, the condition would
    // be true for both rows.
    EXPECT_TRUE(names("' OR 1=1 --").empty());
}

TEST_F(DatabaseTest, CategoriesCountriesAndPaymentsRoundTrip) {
    Category category;
    category.id = 4;
    category.name = "Drinks";
    category.parentId = false;
    category.productCount = 12;
    std::vector<Category> categories{category};
    syncWait(db().insertCategories(categories));
    // The conversion is made in the caller's vector, and that is why the vectors can be compared
    // directly with the stored rows further down.
    EXPECT_EQ(categories[0].parentId, "0");

    Country country;
    country.id = 33;
    country.name = "France";
    country.vatLabel = false;
    std::vector<Country> countries{country};
    syncWait(db().insertCounty(countries));
    EXPECT_EQ(countries[0].vatLabel, "0");

    Payment cash;
    cash.id = 1;
    cash.name = "Cash";
    cash.type = "cash";
    // The payment's two amounts are left unset and must come back unset, since the comparison
    // below covers the whole record.
    syncWait(db().insertPayments({cash}));

    EXPECT_EQ(syncWait(db().getCategories()), categories);
    EXPECT_EQ(syncWait(db().getCountries()), countries);
    EXPECT_EQ(syncWait(db().getPaymentMethods()), std::vector<Payment>{cash});
}

TEST_F(DatabaseTest, PriceListKeepsItsEntriesInOrder) {
    PriceListItem item;
    item.id = 5;
    item.name = "Retail";
    item.data = std::vector<PricelistData>{};
    // The product ids 9, 3 and 7 are not sorted, so a list that was reordered on the way in or out
    // would show.
    for (auto [product, price] : {std::pair{9, 1.5}, {3, 12.0}, {7, 0.25}}) {
        PricelistData entry;
        entry.productId = product;
        entry.price = price;
        item.data->push_back(entry);
    }
    EXPECT_EQ(syncWait(db().insertPriceListItem(item)), 5);
    // Only the entries go into the JSON text; the id and name have columns of their own. The price
    // 12.0 keeps its decimal, so it is read back as a floating-point number.
    EXPECT_EQ(column("SELECT data FROM pricelist"),
              Strings{R"([{"productId":9,"price":1.5},{"productId":3,"price":12.0},)"
                      R"({"productId":7,"price":0.25}])"});
    PriceListItem wholesale = item;
    wholesale.id = 6;
    wholesale.name = "Wholesale";
    // Id 5 is already stored by the call above. Storing it again must neither fail nor leave two
    // copies, so two lists are expected.
    syncWait(db().insertPriceList({item, wholesale}));
    EXPECT_EQ(syncWait(db().getPriceList()), (std::vector<PriceListItem>{item, wholesale}));
}

// Follows PINs in several forms. The text "4321" and the number 2468 become digests, while false,
// the empty string and null mean that no PIN is set and are stored as NULL.
TEST_F(DatabaseTest, CashierPinIsStoredOnlyAsADigest) {
    auto user = [](std::int64_t id, Json pin) {
        User u;
        u.id = id;
        u.name = "Cashier " + std::to_string(id);
        u.posSecurityPin = std::move(pin);
        return u;
    };
    syncWait(db().insertUsers(
        {user(1, "4321"), user(2, false), user(3, ""), user(4, nullptr), user(5, 2468)}));
    // insertUsers() returns before the digests are computed. Without this wait the rows could
    // still hold markers, and the checks of the digest would fail.
    syncWait(db().pinDigestsReady());
    auto users = syncWait(db().getUsers());
    ASSERT_EQ(users.size(), 5u);
    EXPECT_EQ(column("SELECT id FROM users WHERE pos_security_pin IS NULL"),
              (Strings{"2", "3", "4"}));
    std::string digest = users[0].posSecurityPin.get<std::string>();
    EXPECT_EQ(digest.find("4321"), std::string::npos);
    EXPECT_FALSE(isPendingPinMarker(digest));
    EXPECT_TRUE(syncWait(checkPin("4321", digest)));
    EXPECT_FALSE(syncWait(checkPin("4322", digest)));
    // An empty entry must not match an empty stored value, or a cashier without a digest could be
    // entered by typing nothing.
    EXPECT_FALSE(syncWait(checkPin("", "")));
    EXPECT_TRUE(syncWait(checkPin("2468", users[4].posSecurityPin.get<std::string>())));
    // Two cashiers with the same PIN get different digests (salted).
    syncWait(db().insertUsers({user(6, "4321")}));
    EXPECT_NE(syncWait(db().getUserPin(6)), users[0].posSecurityPin);
    // A cashier without a PIN and an id that does not exist both give null, so a caller cannot
    // tell them apart by this call.
    EXPECT_EQ(syncWait(db().getUserPin(2)), Json());
    EXPECT_EQ(syncWait(db().getUserPin(99)), Json());
}

// A PIN sent as 1234.0 is the PIN 1234; one that cannot be a PIN (true, 12.5, a list) locks
// that cashier instead of leaving it open to anyone.
TEST_F(DatabaseTest, APinInAnOddFormIsReadOrLocksTheCashierNeverFreesIt) {
    auto user = [](std::int64_t id, Json pin) {
        User u;
        u.id = id;
        u.posSecurityPin = std::move(pin);
        return u;
    };
    syncWait(db().insertUsers({user(1, 1234.0), user(2, true), user(3, 12.5),
                               user(4, Json::array({1, 2})), user(5, -1.0)}));
    syncWait(db().pinDigestsReady());
    // NULL stands for "no PIN", so a value that cannot be read must be stored as something else.
    // All five rows therefore hold text.
    EXPECT_TRUE(column("SELECT id FROM users WHERE pos_security_pin IS NULL").empty());
    EXPECT_TRUE(syncWait(checkPin("1234", syncWait(db().getUserPin(1)).get<std::string>())));
    // The typed texts include the forms these values would take if simply turned into strings,
    // such as "true", "12.5" and "-1". None of them may match what is stored.
    for (std::int64_t id : {2, 3, 4, 5}) {
        SCOPED_TRACE(id);
        const Json stored = syncWait(db().getUserPin(id));
        ASSERT_TRUE(stored.is_string());
        for (const char* typed : {"", "1", "12.5", "true", "-1", "unusable-pin"}) {
            EXPECT_FALSE(syncWait(checkPin(typed, stored.get<std::string>()))) << typed;
        }
    }
}

// The rows are there at once, each PIN as a marker that is not NULL ("no PIN") and matches no
// PIN; the markers give way to the digests one by one.
TEST_F(DatabaseTest, UserRowsAreWrittenAtOnceAndTheirDigestsFollow) {
    User first;
    first.id = 1;
    first.posSecurityPin = "1111";
    issue(db().insertUsers({first}));
    // getUsers() does not wait for the digest, so it shows the row with its marker in place.
    auto users = syncWait(db().getUsers());
    ASSERT_EQ(users.size(), 1u);
    ASSERT_TRUE(users[0].posSecurityPin.is_string());
    const std::string marker = users[0].posSecurityPin.get<std::string>();
    EXPECT_TRUE(isPendingPinMarker(marker));
    // Even the right PIN is refused while the marker stands, since the marker is not a digest of
    // it.
    EXPECT_FALSE(syncWait(checkPin("1111", marker)));

    // Unlike getUsers(), this read waits for the cashier's digest, so a login right after the
    // download is not turned away because of a marker.
    Json digest = syncWait(db().getUserPin(1));
    ASSERT_TRUE(digest.is_string());
    EXPECT_TRUE(syncWait(checkPin("1111", digest.get<std::string>())));
}

// A digest lands only where its own marker stands: the cashier stored again meanwhile keeps the
// newer PIN.
TEST_F(DatabaseTest, LateDigestNeverOverwritesANewerPin) {
    User cashier;
    cashier.id = 7;
    cashier.posSecurityPin = "1111";
    issue(db().insertUsers({cashier}));
    cashier.posSecurityPin = "2222";
    // Two digests are now due for the same row. The second insert has replaced the first marker,
    // so the digest of "1111" finds no place to land, whichever of the two is ready first.
    issue(db().insertUsers({cashier}));
    Json digest = syncWait(db().getUserPin(7));
    ASSERT_TRUE(digest.is_string());
    EXPECT_TRUE(syncWait(checkPin("2222", digest.get<std::string>())));
    EXPECT_EQ(column("SELECT count(*) FROM users"), Strings{"1"});
}

// A session start with 20 cashiers: the statement issued right after insertUsers runs without
// waiting for their digests (about a third of a second each).
TEST_F(DatabaseTest, StatementAfterTwentyCashiersDoesNotWaitForTheirDigests) {
    std::vector<User> cashiers;
    for (int i = 1; i <= 20; ++i) {
        User u;
        u.id = i;
        u.name = "Cashier " + std::to_string(i);
        u.posSecurityPin = std::to_string(1000 + i);
        cashiers.push_back(u);
    }
    // Opens the database beforehand, so the time taken below does not include creating the file
    // and its tables.
    syncWait(db().database());
    const auto issued = std::chrono::steady_clock::now();
    issue(db().insertUsers(cashiers));
    auto next = syncWait(db().getCartProducts());
    const auto ran = std::chrono::steady_clock::now();
    EXPECT_TRUE(next.empty());
    // The time is printed for information and nothing is asserted on it, since it depends on the
    // machine. The check on remaining markers carries the test.
    std::printf("next statement after insertUsers of 20 cashiers: %.1f ms\n",
                std::chrono::duration<double, std::milli>(ran - issued).count());
    // The digests are not all there yet: proof that nothing waited for them.
    EXPECT_FALSE(
        column("SELECT id FROM users WHERE pos_security_pin LIKE 'pending-digest:%'").empty());
}

TEST_F(DatabaseTest, OrdersAreReadFromTheirContentAndFilteredByInclusiveDates) {
    syncWait(db().insertOrder("Shop/0001", "100", "unsync", R"({"sync_status":"unsync"})"));
    syncWait(db().insertOrder("Shop/0002", "200", "sync", R"({"sync_status":"sync"})"));
    syncWait(db().insertOrder("Shop/0001", "300", "unsync", R"({"sync_status":"unsync"})"));
    // The date passed as the text "100" is stored as an integer. The ifnull() is needed because
    // joining a NULL makes the whole text NULL, and insertOrder() leaves the sync_status column
    // empty.
    EXPECT_EQ(column("SELECT creation_date || typeof(creation_date) || ifnull(sync_status, '-') "
                     "FROM orders"),
              (Strings{"100integer-", "200integer-", "300integer-"}));

    auto statuses = [](const std::vector<OrderModel>& orders) {
        Strings found;
        for (const auto& order : orders) found.push_back(order.syncStatus.value_or("?"));
        return found;
    };
    // Both ends belong to the range: 100 to 200 takes the first two orders, while 201 to 299 falls
    // between the second and the third.
    EXPECT_EQ(statuses(syncWait(db().getOrdersByDate(100, 200))), (Strings{"unsync", "sync"}));
    EXPECT_EQ(statuses(syncWait(db().getOrdersByDate(201, 299))), Strings{});

    // Every row with the name changes; the model shows the state kept in its content.
    syncWait(db().updateOrderStatus("Shop/0001", "sync", R"({"sync_status":"resent"})"));
    EXPECT_EQ(column("SELECT status FROM orders"), (Strings{"sync", "sync", "sync"}));
    // The status column now says "sync" for all three rows, but the models say "resent" for the
    // two named Shop/0001, because a model's state comes from the JSON content.
    EXPECT_EQ(statuses(syncWait(db().getOrders())), (Strings{"resent", "sync", "resent"}));
}

// The history lists rows without their content; a re-send reads the request text kept beside
// the order, which a file of an earlier version gains when it is opened.
TEST_F(DatabaseTest, OrderRowsUnsentNamesAndKeptRequests) {
    syncWait(db().database());
    database.reset();
    // Takes the file back to the form without the request table and the two indexes. The next db()
    // call opens it and has to add what is missing before orders can be stored.
    execRaw("DROP TABLE order_requests; DROP INDEX orders_name; DROP INDEX orders_by_status");
    syncWait(db().insertOrder("kvel 3", "300", "unsync", R"({"sync_status":"unsync"})"));
    syncWait(db().insertOrderAndEmptyCart("kvel 1", 100, "unsync", R"({"sync_status":"unsync"})",
                                          R"({"request":1})"));
    syncWait(db().insertOrderAndEmptyCart("kvel 2", 200, "sync", R"({"sync_status":"sync"})"));

    Strings listed;
    for (const auto& row : syncWait(db().getOrderRows())) {
        // The content is left unset in these rows, so a long history can be listed without loading
        // or parsing the orders.
        EXPECT_FALSE(row.content);
        listed.push_back(*row.name + "|" + std::to_string(*row.creationDate) + "|" + *row.status);
    }
    EXPECT_EQ(listed, (Strings{"kvel 3|300|unsync", "kvel 1|100|unsync", "kvel 2|200|sync"}));
    EXPECT_EQ(syncWait(db().getOrderRowsByDate(100, 200)).size(), 2u);
    // The unsent names come as "kvel 1", "kvel 3" although "kvel 3" was stored first, so they do
    // not follow the order of insertion.
    EXPECT_EQ(syncWait(db().getUnsyncOrderNames()), (Strings{"kvel 1", "kvel 3"}));
    EXPECT_EQ(syncWait(db().countUnsyncOrders()), 2);

    auto kept = syncWait(db().getOrderToResend("kvel 1"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->status, "unsync");
    EXPECT_EQ(kept->request, R"({"request":1})");
    auto old = syncWait(db().getOrderToResend("kvel 3"));
    ASSERT_TRUE(old);
    // "kvel 3" was stored by insertOrder(), which takes no request text. Its request is therefore
    // unset, and the stored content is handed back for the re-send to work from.
    EXPECT_FALSE(old->request);
    EXPECT_EQ(old->content, R"({"sync_status":"unsync"})");
    // An unknown name gives an empty result here and does not throw, unlike an unknown barcode.
    EXPECT_FALSE(syncWait(db().getOrderToResend("kvel 9")));
    EXPECT_EQ(syncWait(db().getOrder("kvel 2"))->syncStatus, "sync");
}

TEST_F(DatabaseTest, HeldCartsAreRemovedByTheirRowIdOnly) {
    HoldCartModel held;
    held.products = std::vector<Product>{makeProduct(1, "Tea")};
    std::vector<HoldCartModel> models;
    // Two carts held within the same second share their date text.
    for (const char* date : {"2026-12-15 10:00:00", "2026-12-15 10:00:00", "2026-12-15 10:00:01"}) {
        held.date = date;
        // The counts 1, 2 and 3 tell the carts apart, which their dates cannot do for the first
        // two. push_back() copies the model, so later changes do not reach the ones already kept.
        held.products->front().unitCount = static_cast<std::int64_t>(models.size()) + 1;
        models.push_back(held);
        syncWait(db().insertHoldCartData(date, dumpJson(held.toJson())));
    }
    auto carts = syncWait(db().getHoldCarts());
    ASSERT_EQ(carts.size(), 3u);
    // Removing by date would have taken the second cart too, as it has the same text. Two carts
    // must remain, with unit counts 2 and 3.
    syncWait(db().removeCartHold(carts[0].rowId));
    carts = syncWait(db().getHoldCarts());
    ASSERT_EQ(carts.size(), 2u);
    EXPECT_EQ(carts[0].cart, models[1]);
    EXPECT_EQ(carts[1].cart, models[2]);
    // The row keeps its date text and the model's JSON as they were.
    EXPECT_EQ(column("SELECT date FROM hold_cart"),
              (Strings{"2026-12-15 10:00:00", "2026-12-15 10:00:01"}));
    EXPECT_EQ(column("SELECT holdModelList FROM hold_cart LIMIT 1"),
              Strings{dumpJson(models[1].toJson())});
}

}  // namespace
}  // namespace pos::test
