// A cashier's first download: the demo back office on loopback seeded with 100,000 products and
// 25,000 customers (or the counts given: catalogue_download_bench PRODUCTS CUSTOMERS [FAULT...],
// where a back-office fault such as "*:delay=5" stands for a slower link), fetched
// into an empty database through the grid's flow, beside the floor of the same pages of the same
// back office in the same run done the plainest way: libsoup's blocking calls, a JSON parse and
// plain SQLite inserts (one commit per page, not synced to disk on commit, so a floor), the
// product search index built once at the end
// (products and customers each on a thread of their own, as the till fetches them side by side).
// Prints wall and CPU time of each and their ratio.

#include <libsoup/soup.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "async/clock.h"
#include "async/sync_wait.h"
#include "flows/home/home_bloc.h"
#include "networking/custom_dio.h"
#include "networking/http_transport.h"
#include "storage/database/my_database.h"
#include "storage/memory_credential_store.h"
#include "storage/shared_pref.h"
#include "storage/shared_pref_store.h"
#include "support/backoffice_process.h"
#include "support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
// Taken from the grid's flow so that both sides step through the same offsets. The limit=20 in
// bareLoop's URL is written out and has to stay equal to it.
constexpr int kPageSize = static_cast<int>(pos::HomeBloc::kPageSize);

struct Cost {
    double wallMs = 0;
    double cpuMs = 0;
};

// Adds user and system time over all threads of this process, so with two threads busy it can
// exceed the wall time. For example, 1.5 s user and 0.25 s system give 1750 ms. The back office's
// time is not in it if it runs as a process of its own.
double cpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Measures what `work` costs this process.
template <typename Work>
Cost measure(Work&& work) {
    const auto start = Clock::now();
    const double cpu = cpuMs();
    work();
    // A braced list is evaluated from left to right, so the wall clock is stopped before getrusage
    // is called again.
    return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(), cpuMs() - cpu};
}

// SQLITE_ROW and SQLITE_DONE are normal results of a step, so they pass along with SQLITE_OK.
// Anything else prints the connection's last error and ends the run.
void check(sqlite3* db, int code) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW) {
        std::fprintf(stderr, "floor: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// The JSON value bound as the till stores it: text, number, null, anything else as its text.
void bindValue(sqlite3_stmt* statement, int index, const nlohmann::json& value) {
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the binding does not
        // depend on how long the JSON value lives.
        sqlite3_bind_text(statement, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
    } else if (value.is_number_integer()) {
        sqlite3_bind_int64(statement, index, value.get<std::int64_t>());
    } else if (value.is_number_float()) {
        sqlite3_bind_double(statement, index, value.get<double>());
    } else if (value.is_null()) {
        sqlite3_bind_null(statement, index);
    } else {
        // Booleans, arrays and objects arrive here: false is stored as the text "false" and a pair
        // as [1,"Units"]. The string is local to this branch, so the binding has to take a copy.
        const std::string text = value.dump();
        sqlite3_bind_text(statement, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
    }
}

// Every page of one list, fetched, parsed and stored: the floor of one half of the download.
std::size_t bareLoop(const std::string& baseUrl, const std::string& loginKey, const char* path,
                     const char* listKey, const char* countKey, const std::filesystem::path& file,
                     const std::vector<const char*>& columns, bool buildIndex) {
    // Each call opens a connection, statement and session of its own, so the product and customer
    // loops can run on two threads without sharing any of them.
    sqlite3* db = nullptr;
    check(db, sqlite3_open(file.c_str(), &db));
    // In WAL mode with synchronous=NORMAL a commit appends to the log without waiting for the
    // disk; syncing is left to checkpoints.
    check(db, sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr,
                           nullptr, nullptr));
    // The first column is written out as the integer key, so columns must begin with "id" and the
    // loop starts at 1. For {"id", "name"} this builds "rows(id INTEGER PRIMARY KEY, name)" and
    // "VALUES (?, ?)". The other columns have no declared type, so values keep the type they were
    // bound with.
    std::string create = "CREATE TABLE rows(id INTEGER PRIMARY KEY";
    std::string insert = "INSERT OR REPLACE INTO rows VALUES (?";
    for (std::size_t i = 1; i < columns.size(); ++i) {
        create += std::string(", ") + columns[i];
        insert += ", ?";
    }
    check(db, sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr));
    sqlite3_stmt* statement = nullptr;
    // Prepared once and reused for each record, which keeps SQL parsing out of the per-row cost.
    check(db, sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &statement, nullptr));

    SoupSession* session = soup_session_new();
    std::size_t stored = 0;
    // The loop has no condition of its own; it ends at the break after a page has been stored.
    for (std::int64_t offset = 0;; offset += kPageSize) {
        const std::string url = baseUrl + "/tessaro/pos/" + path +
                                "?config_id=1&offset=" + std::to_string(offset) + "&limit=20";
        SoupMessage* message = soup_message_new("GET", url.c_str());
        SoupMessageHeaders* headers = soup_message_get_request_headers(message);
        soup_message_headers_append(headers, "Authorization",
                                    pos::test::BackofficeProcess::kApiCredential);
        soup_message_headers_append(headers, "Accept", "application/json");
        soup_message_headers_append(headers, "Login", loginKey.c_str());
        GError* error = nullptr;
        GBytes* body = soup_session_send_and_read(session, message, nullptr, &error);
        if (!body) {
            std::fprintf(stderr, "floor request failed: %s\n", error->message);
            std::exit(1);
        }
        gsize size = 0;
        const auto* data = static_cast<const char*>(g_bytes_get_data(body, &size));
        // The parsed page holds its own copies of the strings, so the body can be released
        // straight after. Malformed JSON throws here.
        const auto page = nlohmann::json::parse(data, data + size);
        g_bytes_unref(body);
        g_object_unref(message);

        const auto& list = page.at(listKey);
        // One transaction around the page means one commit per 20 rows instead of one per row.
        check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
        for (const auto& record : list) {
            for (std::size_t i = 0; i < columns.size(); ++i) {
                const auto found = record.find(columns[i]);
                // SQLite numbers parameters from 1, hence i + 1. A field missing from the record
                // is bound as null, so each parameter is overwritten for each row and nothing
                // carries over from the previous one.
                bindValue(statement, int(i + 1), found == record.end() ? nlohmann::json() : *found);
            }
            check(db, sqlite3_step(statement));
            // A statement that has been stepped must be reset before it accepts new bindings.
            sqlite3_reset(statement);
            ++stored;
        }
        check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
        // Stops when the next offset would reach the count sent by the server: with 100,000
        // products the page at offset 99,980 is the last, after 5000 requests. An empty page also
        // ends the loop, and a missing count reads as 0, which ends it after the first page.
        if (list.empty() || offset + kPageSize >= page.value(countKey, std::int64_t{0})) {
            break;
        }
    }
    if (buildIndex) {
        // The index keeps no copy of the text: it reads it from rows by id, and 'rebuild' fills it
        // in one pass over the finished table. It names product columns, so the customer loop
        // passes false.
        check(db, sqlite3_exec(db,
                               "CREATE VIRTUAL TABLE rows_search USING fts5(display_name, "
                               "default_code, barcode, content='rows', content_rowid='id', "
                               "tokenize='trigram'); INSERT INTO rows_search(rows_search) "
                               "VALUES ('rebuild')",
                               nullptr, nullptr, nullptr));
    }
    // The statement has to be finalized first, because sqlite3_close refuses to close a connection
    // that still has one.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    g_object_unref(session);
    return stored;
}

// Ratios are relative to the floor: 3000 ms against a floor of 2000 ms prints x1.50. The floor's
// CPU time is raised to at least 1 ms so that a tiny run does not divide by almost nothing.
void report(const char* what, const Cost& cost, const Cost& floor) {
    std::printf("%-34s wall %9.1f ms (x%.2f)   CPU %9.1f ms (x%.2f)\n", what, cost.wallMs,
                cost.wallMs / floor.wallMs, cost.cpuMs, cost.cpuMs / std::max(floor.cpuMs, 1.0));
}

}  // namespace

int main(int argc, char** argv) {
    const int products = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int customers = argc > 2 ? std::atoi(argv[2]) : 25000;
    std::vector<std::string> officeArgs{"--products", std::to_string(products), "--customers",
                                        std::to_string(customers)};
    for (int i = 3; i < argc; ++i) {
        // Each further argument gets a --fault flag of its own, so several faults can be given in
        // one run.
        officeArgs.insert(officeArgs.end(), {"--fault", argv[i]});
    }
    pos::test::BackofficeProcess office(officeArgs);
    pos::test::TempDir dir;
    const std::string loginKey = pos::test::BackofficeProcess::loginKey();
    std::printf("%d products and %d customers in pages of %d, demo back office on loopback\n",
                products, customers, kPageSize);

    std::size_t floorProducts = 0;
    std::size_t floorCustomers = 0;
    const Cost floor = measure([&] {
        // Customers load on the new thread while products load on this one. The join is inside the
        // measured work, so the wall time covers the slower of the two, and floorCustomers is read
        // only after its thread has ended.
        std::thread customerThread([&] {
            floorCustomers = bareLoop(office.url(), loginKey, "customers", "customers",
                                      "customer_count", dir / "floor_customers.db",
                                      {"id", "name", "street", "city", "zip", "phone", "mobile",
                                       "email", "vat", "barcode", "write_date"},
                                      false);
        });
        floorProducts = bareLoop(office.url(), loginKey, "products", "products", "product_count",
                                 dir / "floor_products.db",
                                 {"id", "display_name", "default_code", "barcode", "lst_price",
                                  "unit_price", "price_tax_inclusive", "price_tax_exclusive",
                                  "uom_id", "pos_categ_id", "to_weight", "image_url"},
                                 true);
        customerThread.join();
    });
    std::printf("%-34s wall %9.1f ms         CPU %9.1f ms         (%zu products, %zu customers)\n",
                "bare fetch + parse + store (floor)", floor.wallMs, floor.cpuMs, floorProducts,
                floorCustomers);

    pos::HttpTransport transport{pos::systemClock(), {}};
    pos::MySharedPref prefs(std::make_shared<pos::SharedPrefStore>(
        dir.path(), std::make_shared<pos::MemoryCredentialStore>()));
    // The login key and the shop are saved before the flow starts, since it gets both through
    // prefs. Shop id 1 matches the config_id=1 in the floor's URLs.
    pos::syncWait(prefs.setLoginKey(loginKey));
    pos::POSConfig shop;
    shop.id = 1;
    pos::syncWait(prefs.saveShopNameAndId(shop));
    pos::Settings settings;
    settings.serverBaseUrl = office.url();
    settings.apiCredential = pos::test::BackofficeProcess::kApiCredential;
    pos::CustomDio dio(
        settings, [prefs] { return prefs.getLoginKey(); }, transport);
    pos::MyDatabase db(dir / "pos.db");
    // Awaited before the clock starts, to keep opening the database out of the flow's figures.
    syncWait(db.database());

    std::size_t shown = 0;
    Cost shownAt;
    // A second pair of start values, because the listener has to work out its own cost partway
    // through, before measure returns.
    const auto start = Clock::now();
    const double startCpu = cpuMs();
    const Cost flow = measure([&] {
        bool finished = false;
        // Constructing the bloc and listening to it is all that sets the download going; no other
        // call is made on it.
        pos::HomeBloc bloc({dio, prefs, db, pos::systemClock()});
        bloc.stream().listen([&](const pos::Response<pos::ProductList>& value) {
            // The list that counts as the finished one is COMPLETED, has data and carries
            // isLoading set to true. An absent flag reads as false, so lists published without it
            // are passed over.
            if (value.status == pos::Status::COMPLETED && value.data &&
                value.isLoading.value_or(false)) {
                shown = value.data->size();
                finished = true;
                shownAt = {std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
                           cpuMs() - startCpu};
            }
        });
        // The products' final list and the customers' download can finish in either order, so both
        // are waited for. The blocking iteration sleeps until there is an event to handle.
        while (!finished || bloc.downloadingCustomers()) {
            g_main_context_iteration(nullptr, TRUE);
        }
        // Drained inside the measured work so that writes still queued count towards "everything
        // stored".
        db.drain();
    });
    // Read back from the database after the measurement, so the printed totals are rows really
    // stored and not what the flow reported.
    const std::size_t stored = pos::syncWait(db.getProducts()).size();
    const std::size_t storedCustomers = pos::syncWait(db.getCustomers()).size();
    report("grid flow: products shown", shownAt, floor);
    report("grid flow: everything stored", flow, floor);
    std::printf("stored %zu products and %zu customers (grid shows %zu)\n", stored, storedCustomers,
                shown);
    return stored == static_cast<std::size_t>(products) ? 0 : 1;
}
