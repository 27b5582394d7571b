// The order history over 10,000 stored orders: opening it (the rows of the first cards ready),
// switching tabs, choosing a range and opening one order's detail, beside a plain SQLite read of
// the same rows in the same run and the read of every order's whole content it replaces. Under a
// display (xvfb-run -a order_history_bench) also the page itself: opened to its first cards
// drawn, a tab switch drawn, a range drawn.

#include <benchmark/benchmark.h>
#include <glib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "async/fake_clock.h"
#include "async/sync_wait.h"
#include "flows/orderHistory/order_sends.h"
#include "helper/date_format.h"
#include "providers/order_provider.h"
#include "screen_bench.h"
#include "screens/orders/order_page.h"
#include "storage/database/my_database.h"
#include "storage/database/sqlite_connection.h"

namespace {

// At 260 seconds apart these orders span just over 30 days and end on 31 March, before the
// fixture's clock. A larger number would push orders past both the month and that clock.
constexpr int kOrders = 10'000;

// One listed row of PlainSqliteRows. The strings are copies because SQLite's column text is only
// valid until the next step.
struct Rows {
    std::int64_t id;
    std::string name;
    std::int64_t stamp;
    std::string status;
};

// A stored order as the placement writes it: three lines, two payments, a customer.
std::string contentOf(const std::string& name, const std::string& date, const char* status) {
    std::string lines;
    for (int i = 0; i < 3; ++i) {
        lines +=
            std::string(i ? "," : "") + R"({"display_name":"Fresh Tea )" + std::to_string(i) +
            R"(","image_url":"http://127.0.0.1:8765/images/products/1001.png","product_id":1001,"price_unit":"4.5","price_subtotal":9.0,"price_subtotal_incl":9.0,"qty":2,"discount":0.0,"discountAmount":0.0,"id":"0"})";
    }
    // The amounts agree with each other: three lines of 2 at 4.5 make 27.0, and so do payments of
    // 20.0 and 7.0.
    const std::string payments =
        R"([{"amount":20.0,"payment_id":1},{"amount":7.0,"payment_id":2}])";
    // The pieces are joined without escaping, so name, date and status must hold no quote or
    // backslash. substr(5) drops "kvel " and leaves "0012-001-" and the stamp as the id; a name
    // shorter than five characters would throw.
    return R"({"config_id":"1","session_id":12,"orders":[{"payment_ids":)" + payments +
           R"(,"payment_method_id":)" + payments +
           R"(,"paymentName":"Cash + Card","username":"7","lines":[)" + lines + R"(],"id":")" +
           name.substr(5) + R"(","name":")" + name +
           R"(","amount_paid":27.0,"amount_total":"27.0","partner_id":42,"creation_date":")" +
           date +
           R"(","amount_return":0.0,"config_id":null}],"customer":{"id":42,"name":"Jane Roe","street":"1 Main Street","city":"Springfield","phone":"555-0100","email":"jane@example.com"},"sync_status":")" +
           status + R"("})";
}

// Shared by the benchmarks and the page. Members are initialised in the order written, which
// matters here: services needs folder, and db points into services.
struct History {
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("order_history_bench_" + std::to_string(getpid()));
    // The till's own services, so the page can be shown over the same file.
    std::shared_ptr<pos::AppServices> services = pos::bench::servicesIn(folder);
    pos::MyDatabase* db = &services->database();
    pos::FakeClock clock{pos::fromLocal({2024, 3, 31, 20, 0, 0})};
    pos::OrderSends sends;
    std::unique_ptr<pos::OrderProvider> provider;

    History() {
        // The orders table must exist before the second connection below inserts into it.
        pos::syncWait(db->database());
        pos::SqliteConnection raw(db->file());
        // One transaction for all inserts; otherwise each of the 10,000 would be its own commit.
        raw.exec("BEGIN");
        // Orders through March 2024, about one in five still unsent.
        const auto first = pos::fromLocal({2024, 3, 1, 8, 0, 0});
        for (int i = 0; i < kOrders; ++i) {
            const auto moment = first + std::chrono::seconds(i * 260);
            // Microseconds since the epoch, used both as creation_date and as the end of the name.
            // Orders lie 260 seconds apart, so no two names are equal.
            const std::int64_t stamp =
                std::chrono::duration_cast<std::chrono::microseconds>(moment.time_since_epoch())
                    .count();
            const std::string name = "kvel 0012-001-" + std::to_string(stamp);
            const char* status = i % 5 == 0 ? "unsync" : "sync";
            auto insert = raw.prepare(
                "INSERT INTO orders(name, creation_date, status, content) VALUES (?,?,?,?)");
            insert.bind(1, std::string_view(name));
            insert.bind(2, stamp);
            insert.bind(3, std::string_view(status));
            insert.bind(4, std::string_view(
                               contentOf(name, pos::formatDateTime(pos::toLocal(moment)), status)));
            insert.run();
        }
        raw.exec("COMMIT");
        // Created only after the commit, so its first fetch sees every order. Waiting for that
        // fetch lets the benchmarks sharing this provider start with a loaded list.
        provider = std::make_unique<pos::OrderProvider>(*db, clock, sends);
        pos::syncWait(provider->fetchOrderFromDatabase());
    }
    // The provider holds a reference to the database, so it goes first, then the services, and the
    // files last.
    ~History() {
        provider.reset();
        services.reset();
        std::filesystem::remove_all(folder);
    }
};

// Built on first use and kept until the program exits. The benchmarks call it ahead of their
// timing loops, so filling the database is not in their figures.
History& history() {
    static History instance;
    return instance;
}

void OpenHistory(benchmark::State& state) {
    auto& h = history();
    for (auto _ : state) {
        pos::OrderProvider provider(*h.db, h.clock, h.sends);
        // Stops at the first non-empty list, not at the end of loading. The TRUE lets each
        // iteration sleep until there is an event instead of spinning.
        while (provider.shownOrders().empty()) {
            g_main_context_iteration(nullptr, TRUE);
        }
        benchmark::DoNotOptimize(provider.shownOrders().data());
    }
}

void SwitchTab(benchmark::State& state) {
    auto& h = history();
    bool offline = false;
    for (auto _ : state) {
        // Flipped every time so that each call is a real change of tab and not a repeat of the
        // current one.
        offline = !offline;
        h.provider->setOfflineSelect(offline);
        benchmark::DoNotOptimize(h.provider->shownOrders().data());
    }
}

void ChooseRange(benchmark::State& state) {
    auto& h = history();
    using namespace std::chrono;
    for (auto _ : state) {
        pos::syncWait(h.provider->chooseDateRange(year(2024) / March / day(10),
                                                  year(2024) / March / day(20)));
        benchmark::DoNotOptimize(h.provider->shownOrders().data());
    }
    // The provider is shared, so the range is taken off again, outside the timed loop, before
    // OpenDetail picks its order.
    pos::syncWait(h.provider->clearDateRange());
}

void OpenDetail(benchmark::State& state) {
    auto& h = history();
    // Copied before the loop, so the timing covers loadOrder alone. The list must not be empty
    // here.
    const std::string name = *h.provider->shownOrders()[h.provider->shownOrders().size() / 2].name;
    for (auto _ : state) {
        auto order = pos::syncWait(h.provider->loadOrder(name));
        benchmark::DoNotOptimize(order);
    }
}

// The floor: the same rows read with one prepared statement of the bare SQLite API.
void PlainSqliteRows(benchmark::State& state) {
    auto& h = history();
    pos::SqliteConnection raw(h.db->file());
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(raw.handle(),
                       "SELECT id, name, creation_date, status FROM orders ORDER BY id", -1,
                       &select, nullptr);
    // Takes non-NULL columns only, as std::string cannot be built from a null pointer; the fixture
    // fills name and status in every row.
    const auto text = [select](int column) {
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, column)));
    };
    for (auto _ : state) {
        std::vector<Rows> rows;
        while (sqlite3_step(select) == SQLITE_ROW) {
            rows.push_back({sqlite3_column_int64(select, 0), text(1),
                            sqlite3_column_int64(select, 2), text(3)});
        }
        // Rewinds the statement, so that the next iteration steps from the first row again without
        // preparing it anew.
        sqlite3_reset(select);
        benchmark::DoNotOptimize(rows.data());
    }
    // Has to happen before raw closes at the end of the scope, since SQLite does not fully close a
    // connection that still has open statements.
    sqlite3_finalize(select);
}

// What listing read before: every order's whole content, parsed.
void EveryWholeOrder(benchmark::State& state) {
    auto& h = history();
    for (auto _ : state) {
        auto orders = pos::syncWait(h.db->getOrders());
        benchmark::DoNotOptimize(orders.data());
    }
}

}  // namespace

// These register before main runs. Their order counts, because SwitchTab, ChooseRange and
// OpenDetail work on the same provider one after another.
BENCHMARK(OpenHistory)->Unit(benchmark::kMillisecond);
BENCHMARK(SwitchTab)->Unit(benchmark::kMillisecond);
BENCHMARK(ChooseRange)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenDetail)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSqliteRows)->Unit(benchmark::kMillisecond);
BENCHMARK(EveryWholeOrder)->Unit(benchmark::kMillisecond);

namespace {

// The page in a 1280 x 800 window, the root's history loading the same orders.
void benchPage() {
    using namespace pos::bench;
    const auto first = [](pos::ScreenContext&) { return std::make_unique<pos::OrderPage>(); };
    // Asks the provider of the window's own app, not the one History holds.
    const auto cardsShown = [](ShownScreen& screen) {
        return !screen.app->read<pos::OrderProvider>().shownOrders().empty();
    };
    std::vector<double> opens;
    for (int run = 0; run < 5; ++run) {
        const auto start = Clock::now();
        ShownScreen screen(first, history().services, 1280, 800);
        while (!cardsShown(screen)) g_main_context_iteration(nullptr, TRUE);
        drawNow(*screen.window);
        // The time is taken after the draw and before iterate(), so the drawing counts and the
        // work left in the main loop does not.
        opens.push_back(since(start));
        iterate();
    }
    report("window opened to the first cards drawn", opens);

    ShownScreen screen(first, history().services, 1280, 800);
    while (!cardsShown(screen)) g_main_context_iteration(nullptr, TRUE);
    auto& orders = screen.app->read<pos::OrderProvider>();
    std::vector<double> switches;
    for (int run = 0; run < 20; ++run) {
        const auto start = Clock::now();
        orders.setOfflineSelect(run % 2 == 0);
        drawNow(*screen.window);
        switches.push_back(since(start));
        iterate();
    }
    report("tab switch drawn", switches);

    using namespace std::chrono;
    std::vector<double> ranges;
    for (int run = 0; run < 10; ++run) {
        const auto start = Clock::now();
        // The first day runs from 10 to 14 and then starts over, so no two runs in a row choose
        // the same range.
        pos::syncWait(orders.chooseDateRange(year(2024) / March / day(10 + run % 5),
                                             year(2024) / March / day(20)));
        drawNow(*screen.window);
        ranges.push_back(since(start));
        iterate();
    }
    report("range chosen and drawn", ranges);
}

}  // namespace

int main(int argc, char** argv) {
    // Takes the benchmark library's own flags out of argv before GTK reads what is left.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Returns false without a display instead of ending the program, so the benchmarks above still
    // give their figures.
    if (gtk_init_check(&argc, &argv)) {
        // GTK was started through its C function, so gtkmm's own type registration has to be done
        // by hand before any widget is made.
        Gtk::Main::init_gtkmm_internals();
        setenv("RALMOPOS_ASSETS_DIR", POS_SOURCE_DIR "/assets", 1);
        // A running animation would spread a change over several frames, and the single draw that
        // is timed would catch only part of it.
        Gtk::Settings::get_default()->property_gtk_enable_animations() = false;
        std::printf("The order history page over %d orders, 1280 x 800\n", kOrders);
        benchPage();
    } else {
        std::printf("(no display: the page's own figures need one, run under xvfb-run)\n");
    }
    benchmark::Shutdown();
    return 0;
}
