/*
 * Defines the tables of the back office's SQLite file and tells whether the demo data is in it.
 * createSchema has to run first, since isSeeded reads the meta table and the other services
 * prepare their statements against the rest. The marker that isSeeded looks for is written by the
 * Seeder.
 */
#include "schema.h"

#include "database.h"

namespace pos::backoffice {

// Can run on every start: existing tables and indexes are left as they are. For the same reason a
// column added to a statement here does not reach a file that already has the table.
void createSchema(Database& db) {
    // Other code leans on these keys. orders.id is the primary key that makes INSERT OR IGNORE in
    // OrderService skip a repeated order, while order_payments has no key of its own and would
    // accept the same payment twice. products.id and agents.id are the numbers in the picture
    // paths. The "--" notes inside the SQL end at the line break, so joining these lines would
    // turn the rest of a statement into a comment.
    db.exec(R"sql(
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT);
CREATE TABLE IF NOT EXISTS currencies (
    id INTEGER PRIMARY KEY, symbol TEXT NOT NULL, position TEXT NOT NULL,
    decimal_places INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS shops (
    id INTEGER PRIMARY KEY, name TEXT NOT NULL, currency_id INTEGER REFERENCES currencies(id),
    cash_control INTEGER NOT NULL, to_invoice INTEGER NOT NULL,
    receipt_header TEXT, receipt_footer TEXT,
    authorized_diff REAL);  -- NULL: no limit, sent as false
CREATE TABLE IF NOT EXISTS agents (
    id INTEGER PRIMARY KEY, login TEXT NOT NULL UNIQUE, password_digest TEXT NOT NULL,
    user_id INTEGER NOT NULL, name TEXT NOT NULL, email TEXT, lang TEXT, timezone TEXT,
    is_manager INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS agent_shops (
    agent_id INTEGER REFERENCES agents(id), shop_id INTEGER REFERENCES shops(id),
    PRIMARY KEY (agent_id, shop_id));
CREATE TABLE IF NOT EXISTS employees (
    id INTEGER PRIMARY KEY, name TEXT NOT NULL,
    pin TEXT);  -- NULL: no PIN, sent as false
CREATE TABLE IF NOT EXISTS shop_employees (
    shop_id INTEGER REFERENCES shops(id), employee_id INTEGER REFERENCES employees(id),
    PRIMARY KEY (shop_id, employee_id));
CREATE TABLE IF NOT EXISTS countries (
    id INTEGER PRIMARY KEY, name TEXT NOT NULL,
    vat_label TEXT);  -- NULL: sent as false
CREATE TABLE IF NOT EXISTS uoms (id INTEGER PRIMARY KEY, name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS categories (
    id INTEGER PRIMARY KEY, name TEXT NOT NULL, parent_id INTEGER REFERENCES categories(id));
CREATE TABLE IF NOT EXISTS products (
    id INTEGER PRIMARY KEY, name TEXT NOT NULL, default_code TEXT, barcode TEXT,
    uom_id INTEGER REFERENCES uoms(id), categ_id INTEGER REFERENCES categories(id),
    to_weight INTEGER NOT NULL, list_price REAL NOT NULL, tax_rate REAL NOT NULL,
    discount TEXT, has_image INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS products_by_category ON products(categ_id);
CREATE TABLE IF NOT EXISTS pricelists (id INTEGER PRIMARY KEY, name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS pricelist_items (
    pricelist_id INTEGER REFERENCES pricelists(id), product_id INTEGER REFERENCES products(id),
    price REAL NOT NULL, PRIMARY KEY (pricelist_id, product_id));
CREATE TABLE IF NOT EXISTS shop_pricelists (
    shop_id INTEGER REFERENCES shops(id), pricelist_id INTEGER REFERENCES pricelists(id),
    PRIMARY KEY (shop_id, pricelist_id));
CREATE TABLE IF NOT EXISTS payment_methods (
    id INTEGER PRIMARY KEY, shop_id INTEGER REFERENCES shops(id), name TEXT NOT NULL,
    type TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS coins (id INTEGER PRIMARY KEY, name TEXT NOT NULL, value REAL NOT NULL);
CREATE TABLE IF NOT EXISTS customers (
    id INTEGER PRIMARY KEY, name TEXT NOT NULL, street TEXT, city TEXT, zip TEXT, vat TEXT,
    country_id INTEGER, state_id INTEGER, pricelist_id INTEGER, phone TEXT, mobile TEXT,
    email TEXT, barcode TEXT, write_date TEXT);
CREATE TABLE IF NOT EXISTS sessions (
    id INTEGER PRIMARY KEY, shop_id INTEGER NOT NULL REFERENCES shops(id),
    state TEXT NOT NULL,  -- opening_control, opened, closed
    login_number INTEGER NOT NULL, opening_cash REAL NOT NULL DEFAULT 0,
    opening_notes TEXT NOT NULL DEFAULT '', opening_coins TEXT,
    closing_cash REAL, closing_coins TEXT, opened_at TEXT NOT NULL, closed_at TEXT);
CREATE TABLE IF NOT EXISTS orders (
    id TEXT PRIMARY KEY, name TEXT, session_id INTEGER, config_id INTEGER, partner_id INTEGER,
    amount_total REAL NOT NULL, amount_paid REAL NOT NULL, amount_return REAL NOT NULL,
    creation_date TEXT, body TEXT NOT NULL, received_at TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS orders_by_session ON orders(session_id);
CREATE TABLE IF NOT EXISTS order_payments (
    order_id TEXT NOT NULL REFERENCES orders(id), payment_id INTEGER, amount REAL NOT NULL);
)sql");
}

// The Seeder adds this row as the last step of its transaction, so the marker and the demo data
// are committed together. The row's presence is what counts; its value is not read.
bool isSeeded(Database& db) {
    auto query = db.prepare("SELECT 1 FROM meta WHERE key = 'seeded'");
    // step() gives true when there is a row, so a new file with an empty meta table reads as not
    // seeded.
    return query.step();
}

}  // namespace pos::backoffice
