/*
 * Fills an empty database with demo data: fixed reference rows and shops, then as many categories,
 * products and customers as the counts ask for. Names, prices and addresses are put together from
 * the tables below with pick(n), while remainders of the running index spread special cases, such
 * as a missing category or a discount, at regular distances. The steps share fixed ids instead of
 * looking them up, so the tables, the inline SQL and the order in seed() have to stay in
 * agreement. All of it is one transaction.
 */
#include "seeder.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "database.h"
#include "decimal_text.h"
#include "ean13.h"
#include "password_digest.h"

namespace pos::backoffice {

namespace {

// Decides the unit of measure and whether the product name gets a size. ByLitre products are still
// counted in units; the volume is just part of the name.
enum class Sold { Each, ByWeight, ByLitre, ByPack };

// A category and the recipe for its products. An entry without nouns yields no products, so its
// prices and tax rate are unused.
struct CategorySeed {
    const char* name;
    int parent;  // 1-based id of the parent, 0 for a top category
    const char* code;
    std::vector<const char*> nouns;  // empty for a category that only groups others
    Sold sold;
    double lowPrice;
    double highPrice;
    double taxRate;
    std::vector<const char*> sizes = {};  // pack sizes for the names of unit products
};

// clang-format off
const std::vector<CategorySeed>& categorySeeds() {
    // The position in this list, counted from 1, is the category id: Bakery is fifth, so Bread,
    // Pastries and Cakes name 5 as their parent. Inserting an entry in the middle shifts the later
    // ids and breaks the parent numbers as well as the ids 13, 18 and 22 in seedPriceLists.
    // Parents stand before their children, so a shortened list has no child without its parent.
    // The list is static because seedProducts keeps pointers into it.
    static const std::vector<CategorySeed> seeds = {
        {"Fresh Produce", 0, "FRE", {}, Sold::Each, 0, 0, 0},
        {"Fruit", 1, "FRU", {"Gala Apples", "Bananas", "Conference Pears", "Navel Oranges",
            "Lemons", "Seedless Grapes", "Strawberries", "Blueberries", "Kiwis", "Mangoes"},
            Sold::ByWeight, 1.2, 7.5, 0.05},
        {"Vegetables", 1, "VEG", {"Carrots", "Potatoes", "Red Onions", "Vine Tomatoes",
            "Cucumbers", "Broccoli", "Courgettes", "Bell Peppers", "Leeks", "Spinach"},
            Sold::ByWeight, 0.8, 5.5, 0.05},
        {"Herbs", 1, "HRB", {"Basil", "Flat Parsley", "Coriander", "Mint", "Rosemary", "Thyme",
            "Dill", "Chives"}, Sold::Each, 0.9, 2.5, 0.05},
        {"Bakery", 0, "BAK", {}, Sold::Each, 0, 0, 0},
        {"Bread", 5, "BRD", {"Sourdough Loaf", "Baguette", "Rye Bread", "Ciabatta",
            "Whole Wheat Loaf", "Bagels", "Brioche", "Focaccia"}, Sold::Each, 1.5, 5.0, 0.05,
            {"", " 400 g", " 800 g"}},
        {"Pastries", 5, "PAS", {"Croissant", "Pain au Chocolat", "Cinnamon Roll", "Danish",
            "Apple Turnover", "Blueberry Muffin"}, Sold::Each, 1.0, 3.5, 0.05},
        {"Cakes", 5, "CAK", {"Carrot Cake", "Cheesecake", "Lemon Drizzle Cake", "Chocolate Cake",
            "Victoria Sponge"}, Sold::Each, 6.0, 24.0, 0.05},
        {"Dairy", 0, "DAI", {}, Sold::Each, 0, 0, 0},
        {"Milk & Cream", 9, "MLK", {"Whole Milk", "Semi-Skimmed Milk", "Oat Drink", "Double Cream",
            "Buttermilk"}, Sold::ByLitre, 0.9, 3.5, 0.05},
        {"Cheese", 9, "CHE", {"Aged Cheddar", "Gouda", "Brie", "Parmesan", "Feta", "Mozzarella",
            "Blue Cheese"}, Sold::ByWeight, 8.0, 32.0, 0.05},
        {"Yoghurt", 9, "YOG", {"Greek Yoghurt", "Vanilla Yoghurt", "Strawberry Yoghurt", "Skyr",
            "Kefir"}, Sold::Each, 0.7, 3.2, 0.05, {" 150 g", " 500 g", " 1 kg"}},
        {"Beverages", 0, "BEV", {}, Sold::Each, 0, 0, 0},
        {"Coffee & Tea", 13, "COF", {"Espresso Beans", "Ground Coffee", "Green Tea", "Earl Grey",
            "Chamomile Tea", "Instant Coffee"}, Sold::Each, 2.5, 14.0, 0.10,
            {" 250 g", " 500 g", " 20 bags", " 40 bags"}},
        {"Soft Drinks", 13, "SOF", {"Cola", "Lemonade", "Ginger Beer", "Orange Soda",
            "Tonic Water", "Iced Tea"}, Sold::Each, 0.8, 3.0, 0.20,
            {" 330 ml", " 500 ml", " 1.5 L", " 6 x 330 ml"}},
        {"Juices", 13, "JUI", {"Orange Juice", "Apple Juice", "Cranberry Juice", "Pineapple Juice",
            "Tomato Juice"}, Sold::ByLitre, 1.5, 4.5, 0.10},
        {"Water", 13, "WAT", {"Still Water", "Sparkling Water", "Mineral Water", "Spring Water"},
            Sold::Each, 0.4, 1.8, 0.0, {" 500 ml", " 1.5 L", " 6 x 1.5 L"}},
        {"Pantry", 0, "PAN", {}, Sold::Each, 0, 0, 0},
        {"Pasta & Rice", 18, "PAR", {"Spaghetti", "Penne", "Basmati Rice", "Arborio Rice",
            "Fusilli", "Egg Noodles", "Couscous"}, Sold::ByPack, 0.9, 4.0, 0.05},
        {"Canned Goods", 18, "CAN", {"Chopped Tomatoes", "Chickpeas", "Tuna Chunks", "Sweetcorn",
            "Kidney Beans", "Coconut Milk"}, Sold::Each, 0.6, 3.0, 0.05,
            {" 200 g", " 400 g", " 4 x 400 g"}},
        {"Spices", 18, "SPI", {"Black Pepper", "Smoked Paprika", "Ground Cumin", "Cinnamon Sticks",
            "Turmeric", "Chilli Flakes", "Dried Oregano"}, Sold::Each, 1.2, 4.5, 0.05,
            {" 40 g", " 100 g"}},
        {"Household", 0, "HOU", {}, Sold::Each, 0, 0, 0},
        {"Cleaning", 22, "CLE", {"Washing-Up Liquid", "All-Purpose Cleaner", "Laundry Detergent",
            "Glass Cleaner"}, Sold::Each, 1.5, 9.0, 0.20, {" 500 ml", " 1 L", " 2 L"}},
        {"Paper Goods", 22, "PAP", {"Kitchen Roll", "Toilet Tissue", "Paper Napkins",
            "Facial Tissues"}, Sold::ByPack, 1.2, 6.0, 0.20},
        {"Deli", 0, "DEL", {"Smoked Ham", "Milano Salami", "Hummus", "Kalamata Olives",
            "Coleslaw", "Chicken Salad"}, Sold::ByWeight, 9.0, 28.0, 0.05},
    };
    return seeds;
}
// clang-format on

// Categories asked for beyond the built-in ones.
const CategorySeed kExtraCategory = {
    "",         0,   "GEN", {"Gift Box", "Scented Candle", "Greeting Card", "Tote Bag", "Notebook"},
    Sold::Each, 2.0, 15.0,  0.20};

const char* const kBrands[] = {"Green Valley", "Sunny Farm", "Nordic",     "Bella",
                               "Golden Mill",  "Riverside",  "Alpine",     "Harvest",
                               "Old Town",     "Blue Coast", "Maple Hill", "Little Oak"};
// The empty entries let some products go without an adjective. The others bring their own trailing
// space, because the parts of a name are joined without one.
const char* const kAdjectives[] = {"", "", "Organic ", "Premium ", "Value ", "Classic "};
// Joined directly to the noun, hence the leading space, as in the sizes of the categories.
const char* const kLitreSizes[] = {" 500 ml", " 1 L", " 1.5 L"};

const char* const kFirstNames[] = {
    "Olivia", "Liam",  "Emma",   "Noah",   "Ava",   "Lucas",  "Mia",  "Mateo", "Sofia", "Leo",
    "Amelia", "Elias", "Hannah", "Oscar",  "Chloe", "Hugo",   "Ines", "Jonas", "Lea",   "Milan",
    "Nora",   "Pablo", "Ruby",   "Samuel", "Tessa", "Victor", "Yara", "Zoe",   "Arjun", "Keiko"};
// Some names hold accented letters or an apostrophe, which seedCustomers drops when it builds the
// email address.
const char* const kLastNames[] = {"Smith", "Jansen",  "Müller", "Dubois",  "García",  "Rossi",
                                  "Silva", "Murphy",  "Novak",  "Peeters", "Larsen",  "Kowalski",
                                  "Brown", "Fischer", "Moreau", "López",   "Bianchi", "Costa",
                                  "Walsh", "Horvat",  "Wilson", "Becker",  "Laurent", "Romero",
                                  "Ricci", "Santos",  "Byrne",  "Nowak",   "Tanaka",  "O'Neill"};
const char* const kStreets[] = {"High Street",   "Station Road", "Church Lane", "Mill Road",
                                "Park Avenue",   "Harbour View", "Orchard Way", "Kingsway",
                                "Market Square", "River Walk",   "Elm Grove",   "Quay Street"};

// What a customer's address and tax number are built from. Without a vatLabel no tax number is
// made; an empty vatPrefix gives a number without letters.
struct CountrySeed {
    const char* name;
    const char* vatLabel;  // nullptr: the country has no tax-number label
    const char* vatPrefix;
    const char* city;
    const char* zip;
};

// The position counted from 1 is the country id. seedReference and seedCustomers each work it out
// that way, so they must read the same table.
const CountrySeed kCountries[] = {
    {"United States", nullptr, "", "Springfield", "62701"},
    {"Canada", "GST/HST", "", "Halifax", "B3H 1A1"},
    {"United Kingdom", "VAT", "GB", "Bristol", "BS1 4DJ"},
    {"Ireland", "VAT", "IE", "Galway", "H91 E2K3"},
    {"Germany", "USt-IdNr.", "DE", "Freiburg", "79098"},
    {"France", "TVA", "FR", "Lyon", "69002"},
    {"Netherlands", "BTW", "NL", "Utrecht", "3511 AB"},
    {"Belgium", "BTW", "BE", "Ghent", "9000"},
    {"Spain", "NIF", "ES", "Valencia", "46001"},
    {"Italy", "P.IVA", "IT", "Bologna", "40121"},
    {"Portugal", "NIF", "PT", "Porto", "4000-322"},
    {"Switzerland", "MWST", "CHE", "Basel", "4051"},
    {"Australia", "ABN", "", "Hobart", "7000"},
    {"New Zealand", "GST", "", "Nelson", "7010"},
    {"Japan", nullptr, "", "Sapporo", "060-0001"},
};

// Fills up with zeros on the left but does not cut: 42 at width 6 gives "000042", while 1234567 at
// width 6 keeps its seven digits. The buffer holds any 64-bit value, and widths must stay below
// 32.
std::string padded(long long value, int width) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*lld", width, value);
    return buffer;
}

}  // namespace

Seeder::Seeder(Database& db, SeedCounts counts) : db_(db), counts_(counts) {}

// The order follows the references: shops need the currencies and employees, products need the
// categories, price lists are computed from the products, and customers point to price lists made
// with the shops. The marker comes last, inside the same transaction, so a run that stops halfway
// does not leave a file that counts as seeded.
void Seeder::seed() {
    Transaction transaction(db_);
    seedReference();
    seedShops();
    seedCategories();
    seedProducts();
    seedPriceLists();
    seedCustomers();
    db_.exec("INSERT OR REPLACE INTO meta(key, value) VALUES ('seeded', '1')");
    transaction.commit();
}

void Seeder::seedReference() {
    auto country = db_.prepare("INSERT INTO countries(id, name, vat_label) VALUES (?, ?, ?)");
    int id = 0;
    for (const auto& c : kCountries) {
        // Left empty for a country without a label, which the schema keeps as NULL.
        std::optional<std::string> label;
        if (c.vatLabel) {
            label = c.vatLabel;
        }
        country.bindAll(std::int64_t{++id}, c.name, label).run();
        country.reset();
    }
    // Later steps use these ids as plain numbers: seedProducts takes units 1, 2 and 6, and
    // seedShops takes the currencies and employees. Employee 1 has NULL as PIN and employee 4 an
    // empty text, so both forms occur in the data.
    db_.exec(R"sql(
INSERT INTO uoms(id, name) VALUES (1, 'Units'), (2, 'kg'), (3, 'g'), (4, 'L'), (5, 'Dozens'),
    (6, 'Pack');
INSERT INTO coins(id, name, value) VALUES
    (1, '5 cents', 0.05), (2, '10 cents', 0.1), (3, '20 cents', 0.2), (4, '50 cents', 0.5),
    (5, '1 coin', 1.0), (6, '2 coin', 2.0), (7, '5 bill', 5.0), (8, '10 bill', 10.0),
    (9, '20 bill', 20.0), (10, '50 bill', 50.0), (11, '100 bill', 100.0);
INSERT INTO currencies(id, symbol, position, decimal_places) VALUES
    (1, '$', 'before', 2), (2, '€', 'after', 2), (3, '£', 'before', 2);
INSERT INTO employees(id, name, pin) VALUES
    (1, 'Casey Cashier', NULL), (2, 'Alex Admin', '4321'), (3, 'Ann Berg', '1234'),
    (4, 'Tom Lake', ''), (5, 'Maria Lopez', '2580');
)sql");
}

// Adds the shops with their staff, payment methods, price lists and sessions, and then the two
// agents who can log in. It relies on the ids from seedReference.
void Seeder::seedShops() {
    // char(10) is the line break in a receipt header, since SQL text has no backslash escapes. The
    // shops differ on purpose-relevant points: shop 2 has no cash control, no difference limit and
    // no "pay_later" method, and shop 3 starts without any session.
    db_.exec(R"sql(
INSERT INTO shops(id, name, currency_id, cash_control, to_invoice, receipt_header,
                  receipt_footer, authorized_diff) VALUES
    (1, 'Main Street Store', 1, 1, 0, 'Main Street Store' || char(10) || '12 Main Street, Springfield',
     'Thank you for shopping with us!', 10.0),
    (2, 'Harbour Café', 2, 0, 0, 'Harbour Café' || char(10) || 'Quay 3, Galway', 'See you soon!', NULL),
    (3, 'Airport Kiosk', 3, 1, 1, 'Airport Kiosk' || char(10) || 'Terminal 2', 'Have a good flight!', 5.0);
INSERT INTO shop_employees(shop_id, employee_id) VALUES
    (1, 1), (1, 2), (1, 3), (1, 4), (2, 1), (2, 2), (2, 5), (3, 2), (3, 3);
INSERT INTO payment_methods(id, shop_id, name, type) VALUES
    (1, 1, 'Cash', 'cash'), (2, 1, 'Card', 'bank'), (3, 1, 'Customer Account', 'pay_later'),
    (4, 2, 'Cash', 'cash'), (5, 2, 'Card', 'bank'),
    (6, 3, 'Cash', 'cash'), (7, 3, 'Card', 'bank'), (8, 3, 'Customer Account', 'pay_later');
INSERT INTO pricelists(id, name) VALUES
    (1, 'Public Pricelist'), (2, 'Loyalty Members'), (3, 'Wholesale');
INSERT INTO shop_pricelists(shop_id, pricelist_id) VALUES (1, 1), (1, 2), (1, 3), (2, 1),
    (3, 1), (3, 3);
-- A closed session gives the main store an opening cash to propose; the café is mid-session.
INSERT INTO sessions(id, shop_id, state, login_number, opening_cash, opening_notes, closing_cash,
                     opened_at, closed_at) VALUES
    (1, 1, 'closed', 2, 100.0, '', 150.0, '2026-12-14 08:00:00', '2026-12-14 18:05:00'),
    (2, 2, 'opened', 1, 0.0, '', NULL, '2026-12-15 07:30:00', NULL);
)sql");
    // Language and time zone are the same for both agents and stand in the SQL, which leaves seven
    // values to bind.
    auto agent = db_.prepare(
        "INSERT INTO agents(id, login, password_digest, user_id, name, email, lang, timezone, "
        "is_manager) VALUES (?, ?, ?, ?, ?, ?, 'en_US', 'Europe/Dublin', ?)");
    // The digest is slow by design, so each agent adds noticeably to the seeding time. user_id is
    // a number of its own and need not equal the agent id: agent 1 has user 6.
    agent
        .bindAll(std::int64_t{1}, "cashier", digestPassword("cashier"), std::int64_t{6},
                 "Casey Cashier", "casey@example-shop.test", std::int64_t{0})
        .run();
    agent.reset();
    agent
        .bindAll(std::int64_t{2}, "admin", digestPassword("admin"), std::int64_t{2}, "Alex Admin",
                 "alex@example-shop.test", std::int64_t{1})
        .run();
    // Agent 1 gets shops 1 and 2, while agent 2, the manager, gets all three.
    db_.exec(
        "INSERT INTO agent_shops(agent_id, shop_id) VALUES (1, 1), (1, 2), (2, 1), (2, 2), "
        "(2, 3)");
}

// Ids run from 1 to the requested count. The built-in list has 25 entries, so a count of 27 adds
// "Seasonal 1" and "Seasonal 2", both without a parent. A smaller count takes the front of the
// list.
void Seeder::seedCategories() {
    const auto& seeds = categorySeeds();
    auto insert = db_.prepare("INSERT INTO categories(id, name, parent_id) VALUES (?, ?, ?)");
    for (int id = 1; id <= counts_.categories; ++id) {
        std::optional<std::int64_t> parent;
        std::string name;
        if (id <= static_cast<int>(seeds.size())) {
            const auto& seed = seeds[static_cast<std::size_t>(id - 1)];
            name = seed.name;
            // 0 marks a top category and leaves the parent empty; there is no category 0 to refer
            // to.
            if (seed.parent) {
                parent = seed.parent;
            }
        } else {
            name = "Seasonal " + std::to_string(id - static_cast<int>(seeds.size()));
        }
        insert.bindAll(std::int64_t{id}, name, parent).run();
        insert.reset();
    }
}

// Collects the categories that can hold products, then makes each product from a picked category,
// with a name, unit, price and codes that follow from it.
void Seeder::seedProducts() {
    const auto& seeds = categorySeeds();
    // Products go into the categories that hold goods; with no categories they go uncategorised.
    std::vector<std::pair<int, const CategorySeed*>> sellable;
    // Has to give the same id to the same entry as seedCategories. Ids beyond the list share
    // kExtraCategory.
    for (int id = 1; id <= counts_.categories; ++id) {
        const CategorySeed* seed = id <= static_cast<int>(seeds.size())
                                       ? &seeds[static_cast<std::size_t>(id - 1)]
                                       : &kExtraCategory;
        // Categories that only group others are left out, since there would be no noun to pick
        // below.
        if (!seed->nouns.empty()) {
            sellable.emplace_back(id, seed);
        }
    }
    // Reached with no categories, and also with a count of 1, because the first entry has no
    // nouns. The id 0 marks these products as uncategorised further down.
    if (sellable.empty()) {
        for (const auto& seed : seeds) {
            if (!seed.nouns.empty()) {
                sellable.emplace_back(0, &seed);
            }
        }
    }

    auto insert = db_.prepare(
        "INSERT INTO products(id, name, default_code, barcode, uom_id, categ_id, to_weight, "
        "list_price, tax_rate, discount, has_image) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < counts_.products; ++i) {
        const std::int64_t id = kFirstProductId + i;
        // The result of pick(n) is used as an index here and below, so it has to be less than n.
        // An empty list must not get this far.
        const auto& [categoryId, seed] =
            sellable[pick(static_cast<std::uint32_t>(sellable.size()))];
        std::string name = std::string(kBrands[pick(std::size(kBrands))]) + " " +
                           kAdjectives[pick(std::size(kAdjectives))] +
                           seed->nouns[pick(static_cast<std::uint32_t>(seed->nouns.size()))];
        // The numbers are the uoms ids from seedReference: 1 units, 2 kg, 6 pack. Each and ByLitre
        // keep the 1.
        std::int64_t uom = 1;
        switch (seed->sold) {
            case Sold::Each:
                if (!seed->sizes.empty()) {
                    name += seed->sizes[pick(static_cast<std::uint32_t>(seed->sizes.size()))];
                }
                break;
            case Sold::ByLitre:
                name += kLitreSizes[pick(std::size(kLitreSizes))];
                break;
            case Sold::ByWeight:
                uom = 2;
                break;
            case Sold::ByPack:
                uom = 6;
                break;
        }
        const bool byWeight = seed->sold == Sold::ByWeight;
        // Picks a point between the two prices in steps of a thousandth. For fruit, 1.2 to 7.5, a
        // pick of 500 gives 4.35.
        double price = seed->lowPrice + (seed->highPrice - seed->lowPrice) * pick(1000) / 1000.0;
        // Turns that point into a shelf price: 4.35 becomes 4.49 or 4.99, and 5.00 for every 41st
        // product, starting with the first. The range is a guide, not a limit: a point of 7.4 can
        // end as 7.99. The result is at least 0.49, so no product is free.
        price = i % 41 == 0 ? std::floor(price) + 1.0 : std::floor(price) + (pick(2) ? 0.49 : 0.99);

        std::optional<std::int64_t> category;
        // The last product in each run of 50 has no category, so that case occurs even with all
        // categories present.
        if (categoryId && i % 50 != 49) {
            category = categoryId;
        }
        std::optional<std::string> discount;
        // Holds for i = 7, 30, 53 and so on. The column is text, hence the quotes.
        if (i % 23 == 7) {
            discount = "10";
        }
        const std::string code = std::string(seed->code) + "-" + padded(id, 6);
        // Three digits of prefix and nine of the id make twelve, which leaves the thirteenth of an
        // EAN-13 for the check digit. That holds for ids of up to nine digits.
        const std::string barcode = makeEan13((byWeight ? "200" : "871") + padded(id, 9));

        // has_image is 0 for i = 42, 139 and so on; PictureService answers 404 for those products.
        insert.bindAll(id, name, code, barcode, uom, category, std::int64_t{byWeight}, price,
                       seed->taxRate, discount, std::int64_t{i % 97 != 42});
        insert.run();
        insert.reset();
    }
}

// Computes the prices in SQL from the stored products, so it has to run after seedProducts. The
// numbers 13, 18 and 22 are the places of Beverages, Pantry and Household in categorySeeds(). A
// list price of 7.49 gives 6.37 wholesale on an odd id and 6 on an even one; max() keeps cheap
// goods from being rounded down to 0. Products without a category drop out in the join. Price list
// 1 gets no rows here.
void Seeder::seedPriceLists() {
    // Loyalty: 5 % off every third product. Wholesale: 15 % off the pantry, household and
    // beverage ranges, rounded down to whole amounts on even ids.
    db_.exec(R"sql(
INSERT INTO pricelist_items(pricelist_id, product_id, price)
    SELECT 2, id, round(list_price * 0.95, 2) FROM products WHERE id % 3 = 0;
INSERT INTO pricelist_items(pricelist_id, product_id, price)
    SELECT 3, p.id,
           CASE WHEN p.id % 2 = 0 THEN max(1.0, floor(p.list_price * 0.85))
                ELSE round(p.list_price * 0.85, 2) END
    FROM products p JOIN categories c ON c.id = p.categ_id
    WHERE c.parent_id IN (13, 18, 22);
)sql");
}

// Builds each customer from picked names and a picked country. Optional fields are filled by
// remainders of i, so customers with and without them are mixed throughout the list.
void Seeder::seedCustomers() {
    auto insert = db_.prepare(
        "INSERT INTO customers(id, name, street, city, zip, vat, country_id, state_id, "
        "pricelist_id, phone, mobile, email, barcode, write_date) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < counts_.customers; ++i) {
        const std::int64_t id = 10 + i;
        const std::string first = kFirstNames[pick(std::size(kFirstNames))];
        const std::string last = kLastNames[pick(std::size(kLastNames))];
        // One index serves both the address and the country id, so city, postcode and tax number
        // belong to the same country.
        const std::size_t countryIndex = pick(std::size(kCountries));
        const auto& country = kCountries[countryIndex];
        std::optional<std::int64_t> countryId;
        // Every 37th customer has no country id but keeps the city and postcode of the picked row.
        if (i % 37 != 36) {
            countryId = static_cast<std::int64_t>(countryIndex + 1);
        }
        std::optional<std::int64_t> stateId;
        if (i % 5 == 0) {
            stateId = 1 + pick(50);
        }
        std::string vat;
        // Every fourth customer gets a number, provided the country has a label. The sum lies
        // between 100000000 and 999999998, so it has nine digits without padding. The others keep
        // an empty text, not NULL.
        if (i % 4 == 0 && country.vatLabel) {
            vat = country.vatPrefix + padded(100000000 + pick(899999999), 9);
        }
        std::string email;
        for (char c : first + "." + last) {
            // tolower is undefined for negative values, and a plain char above 127 may be
            // negative, hence the unsigned byte.
            const auto byte = static_cast<unsigned char>(c);
            // Drops both bytes of an accented letter and the apostrophe, so "Müller" becomes
            // "mller" and "O'Neill" becomes "oneill". Customers with the same name share an
            // address.
            if (byte < 128 && c != '\'') {
                email += static_cast<char>(std::tolower(byte));
            }
        }
        email += "@example.test";
        // Runs from 1000 to 9999 and starts again after 9000 customers.
        const std::string phone = "+1 555 " + padded(1000 + i % 9000, 4);
        std::optional<std::string> barcode;
        // The first one is i = 2 with id 12, which gives "CUST000012".
        if (i % 5 == 2) {
            barcode = "CUST" + padded(id, 6);
        }
        // The remainders keep each part valid: day 1 to 28, hour 8 to 17, minute 0 to 59. For i =
        // 65 that is day 10 at 13:05. Fixed widths make the texts sort in order of time.
        const std::string writeDate = "2026-11-" + padded(1 + i % 28, 2) + " " +
                                      padded(8 + i % 10, 2) + ":" + padded(i % 60, 2) + ":00";
        // Price list 2 goes to the customers with i % 10 == 3 and list 1 to the rest. The mobile
        // number repeats the phone number, except that every third customer has an empty one.
        insert.bindAll(id, first + " " + last,
                       std::to_string(1 + pick(120)) + " " + kStreets[pick(std::size(kStreets))],
                       std::string(country.city), std::string(country.zip), vat, countryId, stateId,
                       std::int64_t{i % 10 == 3 ? 2 : 1}, phone, i % 3 == 0 ? std::string() : phone,
                       email, barcode, writeDate);
        insert.run();
        insert.reset();
    }
}

}  // namespace pos::backoffice
