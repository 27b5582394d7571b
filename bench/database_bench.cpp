// Stores, reads and searches a catalogue through MyDatabase and prints each figure beside the
// raw SQLite floor measured in the same run on the same schema: one prepared statement in one
// transaction for storing with the search index built once afterwards, one prepared SELECT for
// reading, a plain LIKE scan for searching. The first matches a keystroke shows are printed
// beside the 10 ms a keystroke may take.

#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "async/sync_wait.h"
#include "storage/database/database_schema.h"
#include "storage/database/my_database.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs work once on the calling thread and returns wall time in fractional milliseconds. The
// steady clock does not jump when the system time is changed.
double millisecondsOf(const std::function<void()>& work) {
    auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Needs at least one run, since the middle element is read without an empty check. An odd count
// gives the true middle, so 21 runs read times[10]; an even one gives the upper of the two middle
// values.
double medianOf(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) times.push_back(millisecondsOf(work));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Lets a caller poll whether a task has ended. The flag is a plain pointer written once work
// completes, so it must outlive this coroutine; storeAndRead keeps longDone in scope until it
// turns true.
pos::Task<void> track(pos::Task<void> work, bool* done) {
    co_await work;
    *done = true;
}

void report(const char* what, double ours, double floor) {
    std::printf("%-44s %10.2f ms   raw %10.2f ms   ratio %5.2f\n", what, ours, floor, ours / floor);
}

// catalogue() indexes this list modulo 20 and kNouns modulo 25, both written as literals, so a
// list of another length needs its number changed there too.
const char* kAdjectives[] = {"Fresh",  "Organic", "Smoked", "Spiced", "Golden",  "Wild",   "Sweet",
                             "Salted", "Roasted", "Mild",   "Dark",   "Classic", "Crispy", "Creamy",
                             "Zesty",  "Rustic",  "Royal",  "Tender", "Bitter",  "Frozen"};
const char* kNouns[] = {"Tea",   "Coffee", "Cheese", "Bread",  "Honey",   "Butter",   "Olive Oil",
                        "Jam",   "Salmon", "Rice",   "Pasta",  "Almonds", "Cocoa",    "Yoghurt",
                        "Ham",   "Apples", "Pears",  "Lemons", "Mint",    "Cardamom", "Pepper",
                        "Flour", "Sugar",  "Oats",   "Walnuts"};

// The same count gives the same products, with ids 1 to count. rawStore dereferences most of these
// fields without a check, so they must stay set here.
std::vector<pos::Product> catalogue(int count) {
    std::vector<pos::Product> products;
    products.reserve(count);
    char text[32];
    for (int i = 1; i <= count; ++i) {
        pos::Product p;
        p.id = i;
        p.uomId = 1;
        // The adjective changes with every id and the noun every 20 ids, so a pair recurs after
        // 500. Id 364 takes adjective 4 and noun 18, "Golden Mint 364", and the next is 864.
        p.displayName = std::string(kAdjectives[i % 20]) + " " + kNouns[(i / 20) % 25] + " " +
                        std::to_string(i);
        std::snprintf(text, sizeof text, "SKU-%06d", i);
        p.defaultCode = text;
        // Thirteen digits: "50", then eleven zero-padded ones, so id 1 gives 5000000007919. At id
        // 100,000 the product is 791,900,000, which fits a 32-bit int; past id 271,181 it would
        // not.
        std::snprintf(text, sizeof text, "50%011d", i * 7919 % 100000000);
        p.barcode = text;
        p.lstPrice = p.unitPrice = p.priceTaxExclusive = "12.5";
        p.priceTaxInclusive = "14.375";
        p.unitTax = "0.15";
        p.discount = "0";
        p.uomName = "Units";
        p.imageUrl = "https://shop.example/images/" + std::to_string(i) + ".png";
        p.toWeight = false;
        p.posCategId = pos::Json::array({i % 40, "Category"});
        products.push_back(std::move(p));
    }
    return products;
}

// Owns a temporary directory for its lifetime. Declare it before any connection to a file inside
// it: locals are destroyed in reverse order, so the connection closes before the directory is
// deleted.
struct Folder {
    std::filesystem::path path;
    explicit Folder(const std::string& name)
        : path(std::filesystem::temp_directory_path() / ("ralmopos-bench-" + name)) {
        // Leftovers of an interrupted run would otherwise be opened as if they were new.
        std::filesystem::remove_all(path);
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::filesystem::path file() const { return path / "databases" / pos::MyDatabase::kFileName; }
};

// A new file with the till's schema, closed again.
void createEmpty(const Folder& folder) {
    pos::MyDatabase db(folder.file());
    pos::syncWait(db.database());
}

std::unique_ptr<pos::SqliteConnection> openRaw(const Folder& folder) {
    auto raw = std::make_unique<pos::SqliteConnection>(folder.file());
    // WAL mode stays with the file, but the other two settings belong to the connection and must
    // be given at each opening. With recursive_triggers on, INSERT OR REPLACE also fires the
    // delete triggers of a row it replaces.
    raw->exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA recursive_triggers=ON");
    return raw;
}

// Leaves the filled file behind for the reads in storeAndRead. The schema and the connection are
// made before the timer starts, so the figure covers only BEGIN to COMMIT.
double rawStore(const Folder& folder, const std::vector<pos::Product>& products) {
    createEmpty(folder);
    auto connection = openRaw(folder);
    auto& raw = *connection;
    // The column order here fixes the bind numbers 1 to 16 below; moving a name means renumbering
    // its bind.
    const std::string sql =
        "INSERT OR REPLACE INTO products (id,uom_id,unit_count,discount,uom_name,to_weight,"
        "barcode,pos_categ_id,image_url,price_tax_inclusive,price_tax_exclusive,unitTax,"
        "unit_price,lst_price,display_name,default_code) VALUES "
        "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
    double ms = millisecondsOf([&] {
        raw.exec("BEGIN");
        // Must come before the first insert and be paired with the rebuild after the last, or the
        // index work would be spread over the rows.
        pos::suspendProductSearchIndex(raw);
        for (const auto& p : products) {
            auto statement = raw.prepare(sql);
            statement.bind(1, *p.id);
            statement.bind(2, *p.uomId);
            statement.bind(3, p.unitCount);
            statement.bind(4, std::string_view(*p.discount));
            statement.bind(5, std::string_view(*p.uomName));
            // A constant matching the false that catalogue() gives toWeight. The product's own
            // flag is not read, so a change there has to be repeated here.
            statement.bind(6, std::string_view("0"));
            statement.bind(7, std::string_view(*p.barcode));
            statement.bind(8, std::string_view(pos::dumpJson(p.posCategId)));
            statement.bind(9, std::string_view(*p.imageUrl));
            statement.bind(10, std::string_view(*p.priceTaxInclusive));
            statement.bind(11, std::string_view(*p.priceTaxExclusive));
            statement.bind(12, std::string_view(*p.unitTax));
            statement.bind(13, std::string_view(*p.unitPrice));
            statement.bind(14, std::string_view(*p.lstPrice));
            statement.bind(15, std::string_view(*p.displayName));
            statement.bind(16, std::string_view(*p.defaultCode));
            statement.run();
        }
        pos::rebuildProductSearchIndex(raw);
        // The commit is timed as well: with synchronous=FULL it syncs the log to disk, as the
        // drain() timed for MyDatabase waits for its data.
        raw.exec("COMMIT");
    });
    return ms;
}

// The floor of reading: every column of every row copied into a Product, no JSON between.
std::size_t rawRead(pos::SqliteConnection& raw, const std::string& sql,
                    const std::string& parameter = {}) {
    // An empty parameter means none is bound. A query may use ?1 twice, as the name search does,
    // because one bind fills both places.
    auto statement = raw.prepare(sql);
    if (!parameter.empty()) statement.bind(1, std::string_view(parameter));
    std::vector<pos::Product> products;
    // NULL becomes nullopt and text is taken as it is. Other values go through dump(), so a price
    // held as the number 12.5 becomes "12.5"; dumping text too would wrap it in quotes.
    auto text = [&](int column) -> std::optional<std::string> {
        auto value = statement.column(column);
        if (value.is_null()) return std::nullopt;
        return value.is_string() ? value.get<std::string>() : value.dump();
    };
    while (statement.step()) {
        pos::Product p;
        // Columns are read by position in the table's own order, not that of the INSERT list
        // above: display_name is 3 here and bind 15 there. These three have no null check, so they
        // need a value in every row.
        p.id = statement.column(0).get<std::int64_t>();
        p.uomId = statement.column(1).get<std::int64_t>();
        p.unitCount = statement.column(2).get<std::int64_t>();
        p.displayName = text(3);
        p.lstPrice = text(4);
        p.unitPrice = text(5);
        p.priceTaxExclusive = text(6);
        p.priceTaxInclusive = text(7);
        p.unitTax = text(8);
        p.imageUrl = text(9);
        p.posCategId = statement.column(10);
        p.barcode = text(11);
        p.toWeight = statement.column(12);
        p.discount = text(13);
        p.uomName = text(14);
        p.defaultCode = text(15);
        products.push_back(std::move(p));
    }
    return products.size();
}

void storeAndRead(int count) {
    std::printf("\n%d products\n", count);
    auto products = catalogue(count);
    Folder ours("ours-" + std::to_string(count)), floor("raw-" + std::to_string(count));

    double rawStoreMs = rawStore(floor, products);
    pos::MyDatabase db(ours.file());
    pos::syncWait(db.database());
    auto copy = products;
    double storeMs = millisecondsOf([&] {
        pos::syncWait(db.insertProducts(copy));
        db.drain();  // on disk
    });
    report("insertProducts (stored and synced)", storeMs, rawStoreMs);
    {
        // The download's way: pages of 20, the index built once at the end.
        Folder paged("paged-" + std::to_string(count));
        pos::MyDatabase pagedDb(paged.file());
        pos::syncWait(pagedDb.database());
        auto pages = products;
        double pagedMs = millisecondsOf([&] {
            // 10,000 products make 500 pages. std::min ends the last page at the end of the list
            // when the count is no multiple of 20. Copying each page is part of the figure.
            for (std::size_t i = 0; i < pages.size(); i += 20) {
                std::vector<pos::Product> page(pages.begin() + i,
                                               pages.begin() + std::min(i + 20, pages.size()));
                pos::syncWait(pagedDb.insertProductPage(page));
            }
            pos::syncWait(pagedDb.finishProductBulkLoad());
            pagedDb.drain();
        });
        report("insertProductPage x20 + index once", pagedMs, rawStoreMs);
    }

    auto rawConnection = openRaw(floor);
    auto& raw = *rawConnection;
    std::size_t rows = 0;
    double rawReadMs = medianOf(3, [&] { rows = rawRead(raw, "SELECT * FROM products"); });
    // Overwrites rows, so the check below tests what MyDatabase returned and not the raw read.
    double readMs = medianOf(3, [&] { rows = pos::syncWait(db.getProducts()).size(); });
    report("getProducts", readMs, rawReadMs);
    if (rows != products.size()) std::printf("  (read %zu rows!)\n", rows);

    // The call with 10,000 products ends here.
    if (count < 100000) return;
    struct Search {
        const char* label;
        std::string text;
        bool barcode;
    };
    for (const Search& search : {Search{"name/code search \"golden mint\"", "golden mint", false},
                                 Search{"name/code search \"SKU-0421\"", "SKU-0421", false},
                                 Search{"barcode search \"4711\"", "4711", true}}) {
        std::size_t found = 0;
        // The search texts hold no % or _, which LIKE would read as wildcards. LIKE ignores ASCII
        // case, so "golden mint" finds ids 364, 864 and so on, 200 of 100,000.
        std::string pattern = "%" + search.text + "%";
        const char* scan = search.barcode ? "SELECT * FROM products WHERE barcode LIKE ?1"
                                          : "SELECT * FROM products WHERE display_name LIKE ?1 OR "
                                            "default_code LIKE ?1";
        double rawMs = medianOf(21, [&] { rawRead(raw, scan, pattern); });
        double oursMs = medianOf(21, [&] {
            found = (search.barcode ? pos::syncWait(db.getProductsQueryBarCode(search.text))
                                    : pos::syncWait(db.getProductsQueryDefaultCode(search.text)))
                        .size();
        });
        report(search.label, oursMs, rawMs);
        std::printf("  (%zu matches, median of 21)\n", found);
    }
    std::printf("first %zu matches (a keystroke), median and worst of 21, aim 10 ms:\n",
                std::size_t{100});
    struct Prefix {
        const char* text;
        bool barcode;
    };
    // "SKU" is in every code and "500" and "5000" begin every barcode, so there the limit of 100
    // cuts the list; "zqx" is in no name or code.
    for (const Prefix& prefix :
         {Prefix{"Gol", false}, Prefix{"Fre", false}, Prefix{"SKU", false},
          Prefix{"golden mint", false}, Prefix{"SKU-0421", false}, Prefix{"zqx", false},
          Prefix{"Te", false}, Prefix{"500", true}, Prefix{"5000", true}, Prefix{"4711", true},
          Prefix{"50000123", true}, Prefix{"999999", true}}) {
        // The times are kept here instead of using medianOf because the worst one is printed too.
        // The index times[10] below belongs to the 21 runs.
        std::vector<double> times;
        std::size_t found = 0;
        for (int i = 0; i < 21; ++i) {
            times.push_back(millisecondsOf([&] {
                found = (prefix.barcode
                             ? pos::syncWait(db.getProductsQueryBarCode(prefix.text, 100))
                             : pos::syncWait(db.getProductsQueryDefaultCode(prefix.text, 100)))
                            .size();
            }));
        }
        std::sort(times.begin(), times.end());
        std::printf("  %-8s \"%s\"%*s median %7.2f ms  worst %7.2f ms  floor 10 ms  (%zu)\n",
                    prefix.barcode ? "barcode" : "name", prefix.text,
                    static_cast<int>(12 - std::string(prefix.text).size()), "", times[10],
                    times.back(), found);
    }
    std::string barcode = *products[count / 2].barcode;
    double rawLookup =
        medianOf(101, [&] { rawRead(raw, "SELECT * FROM products WHERE barcode = ?1", barcode); });
    double lookup = medianOf(101, [&] { pos::syncWait(db.getProductFromBarcode(barcode)); });
    report("getProductFromBarcode (median of 101)", lookup, rawLookup);

    // A scan issued just after a long read of products: the whole catalogue (the dashboard) or
    // every match of a common text (the search's whole list).
    struct LongRead {
        const char* label;
        std::function<pos::Task<void>()> start;
    };
    // Each lambda is a coroutine that reaches its captures through the closure object, so the
    // closure must live until the coroutine ends. This vector holds the closures, and the loop
    // below finishes each read before moving on.
    const std::vector<LongRead> longReads{
        {"the whole catalogue", [&]() -> pos::Task<void> { co_await db.getProductRecords(); }},
        {"every match of \"Fresh\"",
         [&]() -> pos::Task<void> {
             co_await db.searchProductRecords(pos::MyDatabase::ProductSearch::NameOrCode, "Fresh",
                                              std::nullopt);
         }},
    };
    std::printf("a scan while a long read runs, median and worst of 21, aim 5 ms:\n");
    for (const auto& longRead : longReads) {
        std::vector<double> times;
        int beforeIt = 0;
        for (int run = 0; run < 21; ++run) {
            bool longDone = false;
            pos::issue(track(longRead.start(), &longDone));
            times.push_back(
                millisecondsOf([&] { pos::syncWait(db.getProductFromBarcode(barcode)); }));
            // A flag still false here means the scan returned before the long read ended. The loop
            // after it then runs the main context until the read is done, so runs do not overlap
            // and longDone outlives its writer.
            beforeIt += longDone ? 0 : 1;
            while (!longDone) g_main_context_iteration(nullptr, TRUE);
        }
        std::sort(times.begin(), times.end());
        std::printf(
            "  during %-26s median %7.2f ms  worst %7.2f ms  alone %5.2f ms  (%d of 21 "
            "before the long read ended)\n",
            longRead.label, times[10], times.back(), lookup, beforeIt);
    }
}

}  // namespace

int main() {
    std::printf("MyDatabase against the raw SQLite floor (same schema, WAL, synchronous=FULL)\n");
    storeAndRead(10000);
    storeAndRead(100000);
    return 0;
}
