#include "storage/database/database_schema.h"

#include <glib.h>

#include <array>
#include <string>

#include "storage/database/database_error.h"

namespace pos {
namespace {

constexpr std::array<const char*, 10> kTables = {
    "CREATE TABLE country(id INTEGER PRIMARY KEY, name TEXT, vat_label TEXT)",
    "CREATE TABLE products(id INTEGER PRIMARY KEY, uom_id INTEGER, unit_count INTEGER, "
    "display_name TEXT, lst_price TEXT, unit_price TEXT, price_tax_exclusive TEXT, "
    "price_tax_inclusive TEXT, unitTax TEXT, image_url TEXT, pos_categ_id TEXT, barcode TEXT, "
    "to_weight TEXT, discount TEXT, uom_name TEXT, default_code TEXT)",
    "CREATE TABLE customers(id INTEGER PRIMARY KEY, name TEXT, street TEXT, state_id INTEGER, "
    "city TEXT, vat TEXT, country_id INTEGER, property_product_pricelist INTEGER, phone TEXT, "
    "zip TEXT, property_account_position_id TEXT, barcode TEXT, mobile TEXT, write_date TEXT, "
    "email TEXT, sync_status TEXT)",
    "CREATE TABLE cart(id INTEGER PRIMARY KEY, uom_id INTEGER, unit_count INTEGER, "
    "display_name TEXT, lst_price TEXT, unit_price TEXT, price_tax_exclusive TEXT, "
    "price_tax_inclusive TEXT, unitTax TEXT,image_url TEXT, pos_categ_id TEXT, barcode TEXT, "
    "to_weight TEXT, discount TEXT, uom_name TEXT,default_code TEXT)",
    "CREATE TABLE payment_methods(id INTEGER PRIMARY KEY, name TEXT, type TEXT, "
    "amountTendered TEXT, amountReturned TEXT)",
    "CREATE TABLE orders(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, creation_date "
    "INTEGER, status TEXT, content TEXT,sync_status TEXT)",
    "CREATE TABLE hold_cart(id INTEGER PRIMARY KEY AUTOINCREMENT, date TEXT, holdModelList "
    "TEXT)",
    "CREATE TABLE category(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, parent_id TEXT, "
    "product_count INTEGER)",
    "CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT, pos_security_pin TEXT, "
    "agentProfileImage TEXT)",
    "CREATE TABLE pricelist(id INTEGER PRIMARY KEY, name TEXT, data TEXT)",
};

// A trigram index over the searched product texts, kept in step with the table by triggers.
// Searches still apply LIKE to the stored values, so the index only narrows the rows to test.
// REPLACE deletes fire the delete trigger only with recursive triggers on (set at opening).
constexpr const char* kProductSearchIndex = R"sql(
CREATE VIRTUAL TABLE IF NOT EXISTS products_search USING fts5(
    display_name, default_code, barcode, content='products', content_rowid='id',
    tokenize='trigram');
CREATE TRIGGER IF NOT EXISTS products_search_insert AFTER INSERT ON products BEGIN
    INSERT INTO products_search(rowid, display_name, default_code, barcode)
    VALUES (new.id, new.display_name, new.default_code, new.barcode);
END;
CREATE TRIGGER IF NOT EXISTS products_search_delete AFTER DELETE ON products BEGIN
    INSERT INTO products_search(products_search, rowid, display_name, default_code, barcode)
    VALUES ('delete', old.id, old.display_name, old.default_code, old.barcode);
END;
CREATE TRIGGER IF NOT EXISTS products_search_update AFTER UPDATE ON products BEGIN
    INSERT INTO products_search(products_search, rowid, display_name, default_code, barcode)
    VALUES ('delete', old.id, old.display_name, old.default_code, old.barcode);
    INSERT INTO products_search(rowid, display_name, default_code, barcode)
    VALUES (new.id, new.display_name, new.default_code, new.barcode);
END;
CREATE INDEX IF NOT EXISTS products_barcode ON products(barcode);
)sql";

// The same for the customer search by name, phone or street: a keystroke among tens of
// thousands of customers must not scan them all.
constexpr const char* kCustomerSearchIndex = R"sql(
CREATE VIRTUAL TABLE IF NOT EXISTS customers_search USING fts5(
    name, phone, street, content='customers', content_rowid='id', tokenize='trigram');
CREATE TRIGGER IF NOT EXISTS customers_search_insert AFTER INSERT ON customers BEGIN
    INSERT INTO customers_search(rowid, name, phone, street)
    VALUES (new.id, new.name, new.phone, new.street);
END;
CREATE TRIGGER IF NOT EXISTS customers_search_delete AFTER DELETE ON customers BEGIN
    INSERT INTO customers_search(customers_search, rowid, name, phone, street)
    VALUES ('delete', old.id, old.name, old.phone, old.street);
END;
CREATE TRIGGER IF NOT EXISTS customers_search_update AFTER UPDATE ON customers BEGIN
    INSERT INTO customers_search(customers_search, rowid, name, phone, street)
    VALUES ('delete', old.id, old.name, old.phone, old.street);
    INSERT INTO customers_search(rowid, name, phone, street)
    VALUES (new.id, new.name, new.phone, new.street);
END;
)sql";

// Beside the orders table: the request text each order was first sent with (so a re-send carries
// everything the first send did), and the indexes the history, the re-sends and the sender read
// through. Beside the products: how far an unfinished catalogue download got. Beside the cart:
// the shop it is being sold at. Added when missing, also on a file made by an earlier version.
constexpr const char* kOrderSupport = R"sql(
CREATE TABLE IF NOT EXISTS order_requests(name TEXT PRIMARY KEY, body TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS cart_shop(id INTEGER PRIMARY KEY CHECK (id = 1),
    shop_id INTEGER NOT NULL, shop_name TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS orders_name ON orders(name);
CREATE INDEX IF NOT EXISTS orders_by_status ON orders(status, creation_date, name);
CREATE TABLE IF NOT EXISTS catalogue_download(id INTEGER PRIMARY KEY CHECK (id = 1),
    next_offset INTEGER NOT NULL);
)sql";

int userVersion(SqliteConnection& db) {
    auto statement = db.prepare("PRAGMA user_version");
    return statement.step() ? int(statement.column(0).get<std::int64_t>()) : 0;
}

bool exists(SqliteConnection& db, const char* type, const char* name) {
    auto statement = db.prepare("SELECT 1 FROM sqlite_schema WHERE type = ? AND name = ?");
    statement.bind(1, std::string_view(type));
    statement.bind(2, std::string_view(name));
    return statement.step();
}

// Adds the index of a table when missing, filled from the rows already stored. A file whose
// table the index cannot follow (made by another version) is searched by scanning instead.
void addSearchIndex(SqliteConnection& db, const std::string& table, const char* sql) {
    if (!exists(db, "table", table.c_str())) {
        return;
    }
    const std::string index = table + "_search";
    try {
        db.exec("SAVEPOINT search_index");
        // Without its insert trigger the index was left behind by a bulk load that never ended.
        bool fresh = !exists(db, "table", index.c_str()) ||
                     !exists(db, "trigger", (index + "_insert").c_str());
        db.exec(sql);
        if (fresh) {
            db.exec("INSERT INTO " + index + "(" + index + ") VALUES ('rebuild')");
        }
        db.exec("RELEASE search_index");
    } catch (const DatabaseError& error) {
        g_debug("MyDatabase: %s are searched without an index: %s", table.c_str(), error.what());
        db.exec("ROLLBACK TO search_index; RELEASE search_index");
    }
}

}  // namespace

void prepareDatabase(SqliteConnection& db) {
    sqlite3_busy_timeout(db.handle(), 10000);
    {
        // Also the first read of the file: a file that is not a database fails here.
        auto mode = db.prepare("PRAGMA journal_mode=WAL");
        if (!mode.step() || mode.column(0) != "wal") {
            throw DatabaseError("the database file cannot use a write-ahead journal", 0);
        }
    }
    db.exec("PRAGMA synchronous=FULL; PRAGMA recursive_triggers=ON; PRAGMA temp_store=MEMORY");

    db.exec("BEGIN IMMEDIATE");
    try {
        if (userVersion(db) == 0) {
            for (const char* table : kTables) {
                db.exec(table);
            }
            db.exec("PRAGMA user_version=" + std::to_string(kDatabaseVersion));
        }
        addSearchIndex(db, "products", kProductSearchIndex);
        addSearchIndex(db, "customers", kCustomerSearchIndex);
        if (exists(db, "table", "orders")) {
            db.exec(kOrderSupport);
        }
        db.exec("COMMIT");
    } catch (...) {
        db.rollbackIfActive();
        throw;
    }
}

bool hasProductSearchIndex(SqliteConnection& db) {
    return exists(db, "table", "products_search");
}

bool productSearchIndexLive(SqliteConnection& db) {
    return exists(db, "trigger", "products_search_insert");
}

void suspendProductSearchIndex(SqliteConnection& db) {
    db.exec(
        "DROP TRIGGER IF EXISTS products_search_insert; "
        "DROP TRIGGER IF EXISTS products_search_delete; "
        "DROP TRIGGER IF EXISTS products_search_update");
}

void rebuildProductSearchIndex(SqliteConnection& db) {
    db.exec(kProductSearchIndex);
    db.exec("INSERT INTO products_search(products_search) VALUES ('rebuild')");
}

bool hasCustomerSearchIndex(SqliteConnection& db) {
    return exists(db, "table", "customers_search");
}

}  // namespace pos
