// Times the product grid with 100,000 products in the database, under Xvfb (run:
// xvfb-run -a -s "-screen 0 1920x1280x24" grid_bench), and prints:
// - opening the dashboard: from the screen's creation, through reading the catalogue, to the
//   first drawn frame of the grid;
// - from the final catalogue value to the first drawn frame of the grid;
// - switching category and applying a price list, each to the next drawn frame;
// - a search matching the whole catalogue ("Product") to its first matches and to its whole
//   list, and a scroll of the grid to its last row;
// - the peak memory (VmHWM) after the dashboard, after the search and after the scroll, beside
//   the goal of 250 MB, the product count and the number of live tile widgets.
// The catalogue is stored by a child process first, so the figures are the till's alone.

#include <gtkmm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "async/fake_clock.h"
#include "async/sync_wait.h"
#include "helper/settings.h"
#include "my_app.h"
#include "networking/connection_monitor.h"
#include "providers/category_provider.h"
#include "providers/search_provider.h"
#include "screens/dashboard/dash_board.h"
#include "storage/database/my_database.h"
#include "storage/memory_credential_store.h"
#include "storage/shared_pref_store.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCatalogue = 100000;
constexpr int kCategories = 20;
constexpr int kPriceLists = 3;
constexpr int kSwitches = 20;

class NoConnectionChanges : public pos::ConnectionMonitor {};

double since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void report(const char* what, std::vector<double> millis) {
    std::sort(millis.begin(), millis.end());
    std::printf("%-48s median %7.2f ms   max %7.2f ms   (%zu runs)\n", what,
                millis[millis.size() / 2], millis.back(), millis.size());
}

// The process's peak (VmHWM) or current (VmRSS) resident memory in MB.
double memoryMb(const char* field = "VmHWM:") {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field)) {
            return std::stod(line.substr(std::string_view(field).size())) / 1024.0;
        }
    }
    return 0;
}

void reportMemory(const char* after) {
    std::printf("%-48s %7.1f MB   (now %.1f MB; goal under 250 MB)\n",
                (std::string("peak memory (VmHWM) after ") + after).c_str(), memoryMb(),
                memoryMb("VmRSS:"));
}

pos::Settings noServer() {
    pos::Settings settings;
    // Nothing listens there: the catalogue comes from the database.
    settings.serverBaseUrl = "http://127.0.0.1:1";
    settings.apiCredential = "Basic YmVuY2g6YmVuY2g=";
    return settings;
}

void seed(pos::MyDatabase& db) {
    std::vector<pos::Category> categories;
    for (int c = 1; c <= kCategories; ++c) {
        categories.push_back({c, "Category " + std::to_string(c), false, 1});
    }
    std::vector<pos::Product> products;
    products.reserve(kCatalogue);
    for (int n = 1; n <= kCatalogue; ++n) {
        pos::Product product;
        product.id = n;
        product.displayName = "Product " + std::to_string(n);
        product.unitPrice = std::to_string(n % 500) + ".25";
        product.priceTaxInclusive = product.unitPrice;
        product.unitTax = "0.0";
        product.uomName = "Units";
        product.barcode = "B" + std::to_string(n);
        product.imageUrl = "";
        product.posCategId = pos::Json(1 + n % kCategories);
        products.push_back(std::move(product));
    }
    std::vector<pos::PriceListItem> lists;
    for (int l = 1; l <= kPriceLists; ++l) {
        std::vector<pos::PricelistData> prices;
        for (int n = 1; n <= kCatalogue; n += 2) {
            prices.push_back({n, static_cast<double>(l * 10 + n % 7)});
        }
        lists.push_back({l, "List " + std::to_string(l), std::move(prices)});
    }
    pos::syncWait(db.insertCategories(categories));
    pos::syncWait(db.insertProducts(products));
    pos::syncWait(db.insertPriceList(lists));
    db.drain();
}

// Runs the main loop until the grid has drawn a frame after `start`; the time it took.
double untilDrawn(bool& drawn, Clock::time_point start) {
    drawn = false;
    while (!drawn) {
        g_main_context_iteration(nullptr, TRUE);
    }
    return since(start);
}

}  // namespace

int main(int argc, char** argv) {
    char folder[] = "/tmp/grid_bench_XXXXXX";
    const std::filesystem::path data = mkdtemp(folder);
    if (const pid_t child = fork(); child == 0) {
        pos::MyDatabase db(data / "databases" / pos::MyDatabase::kFileName);
        seed(db);
        _exit(0);
    } else {
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "grid_bench: storing the catalogue failed\n");
            return 1;
        }
    }
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "grid_bench needs a display (run it under xvfb-run)\n");
        return 1;
    }
    Gtk::Main::init_gtkmm_internals();
    setenv("RALMOPOS_ASSETS_DIR", POS_SOURCE_DIR "/assets", 1);
    Gtk::Settings::get_default()->property_gtk_enable_animations() = false;

    pos::FakeClock clock;
    auto services = std::make_shared<pos::AppServices>(pos::AppServices::Parts{
        .settings = noServer(),
        .dataDir = data,
        .credentials = std::make_shared<pos::MemoryCredentialStore>(),
        .clock = clock,
        .connection = std::make_shared<NoConnectionChanges>(),
    });

    {
        auto window = std::make_unique<Gtk::Window>();
        window->set_default_size(1280, 800);
        Clock::time_point opened;
        auto* app = Gtk::make_managed<pos::MyApp>(pos::MyApp::Options{
            .firstScreen =
                [&](pos::ScreenContext&) {
                    opened = Clock::now();
                    return std::make_unique<pos::DashBoard>(std::nullopt);
                },
            .services = [services] { return services; },
            .clock = &clock,
        });
        window->add(*app);
        window->show();

        pos::HomePage* home = nullptr;
        while (!home || home->grid().products().size() != kCatalogue || !home->grid().tileAt(0)) {
            g_main_context_iteration(nullptr, TRUE);
            auto* board = dynamic_cast<pos::DashBoard*>(app->frame().navigator().top());
            home = board ? board->homePage() : nullptr;
        }
        auto& grid = home->grid();
        bool drawn = false;
        grid.signal_draw().connect(
            [&drawn](const Cairo::RefPtr<Cairo::Context>&) {
                drawn = true;
                return false;
            },
            true);
        const double open = untilDrawn(drawn, opened);
        std::printf("%-48s %7.2f ms\n", "open: creation to first drawn grid", open);
        reportMemory("the dashboard");

        std::vector<double> finalValue;
        for (int run = 0; run < kSwitches; ++run) {
            auto items = std::make_shared<std::vector<std::shared_ptr<pos::Product>>>(
                grid.products().begin(), grid.products().end());
            const pos::ProductList list{items, items->size()};
            const auto start = Clock::now();
            home->show(pos::Response<pos::ProductList>::completed(list));
            finalValue.push_back(untilDrawn(drawn, start));
        }
        report("final catalogue value to drawn grid", finalValue);

        auto& categories = app->read<pos::CategoryProvider>();
        std::vector<double> switches;
        for (int run = 0; run < kSwitches; ++run) {
            const auto start = Clock::now();
            categories.setSelected((run + 1) % (kCategories + 1));
            switches.push_back(untilDrawn(drawn, start));
        }
        report("category switch to drawn grid", switches);
        categories.setSelected(0);
        untilDrawn(drawn, Clock::now());

        std::vector<double> priceLists;
        for (int run = 0; run < kSwitches; ++run) {
            const auto& item = categories.priceLists()[run % categories.priceLists().size()];
            const auto start = Clock::now();
            categories.setSelectedPriceItem(item);
            priceLists.push_back(untilDrawn(drawn, start));
        }
        report("price list change to drawn grid", priceLists);

        reportMemory("category and price list changes");

        // A text every product matches: the first matches, then the whole list.
        auto& search = app->read<pos::SearchProvider>();
        auto start = Clock::now();
        pos::issue(search.queryProductFromDatabase("Product"));
        while (search.results().size() != pos::SearchProvider::kFirstMatches) {
            g_main_context_iteration(nullptr, TRUE);
        }
        std::printf("%-48s %7.2f ms\n", "search \"Product\": first matches", since(start));
        while (search.results().size() != static_cast<std::size_t>(kCatalogue)) {
            g_main_context_iteration(nullptr, TRUE);
        }
        std::printf("%-48s %7.2f ms   (%zu matches, %lld ms of it the typing pause)\n",
                    "search \"Product\": whole list", since(start), search.results().size(),
                    static_cast<long long>(pos::SearchProvider::kWholeListAfter.count()));
        reportMemory("the search");

        start = Clock::now();
        auto adjustment = grid.vadjustment();
        adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
        const double scrolled = untilDrawn(drawn, start);
        std::printf("%-48s %7.2f ms   (last tile %s)\n", "scroll to the end to drawn grid",
                    scrolled, grid.tileAt(grid.products().size() - 1) ? "shown" : "NOT shown");
        reportMemory("the scroll to the end");

        std::printf("%-48s %zu\n", "products shown", grid.products().size());
        std::printf("%-48s %zu\n", "live tile widgets", grid.liveTiles());
    }
    services.reset();
    std::filesystem::remove_all(data);
    return 0;
}
