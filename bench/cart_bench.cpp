// Times the selling screens' redraws under Xvfb (run: xvfb-run -a -s "-screen 0 1920x1280x24"
// cart_bench) and prints the median and 90th percentile of each:
// - a cart of 200 lines: a pad key on the cart page, through the relayout and a full redraw of
//   the window;
// - a catalogue of 100,000 products: one keystroke in the search field, through the query and
//   a full redraw of the results.

#include <gtkmm.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "async/sync_wait.h"
#include "helper/session_currency.h"
#include "providers/cart_count_notifier.h"
#include "providers/search_provider.h"
#include "screen_bench.h"
#include "screens/cart/cart_page.h"
#include "screens/search/search_page.h"
#include "storage/database/my_database.h"

namespace {

using namespace pos::bench;

constexpr int kCartLines = 200;
constexpr int kCatalogue = 100000;
// An even number, so every digit typed is matched by a delete and the edited line is not left with
// an extra digit.
constexpr int kKeyPresses = 200;

// The names below pick from this table with % 14, so the number of words and that literal have to
// change together.
const char* const kWords[] = {"Green", "Tea",  "Coffee", "Beans", "Rice",  "Olive", "Oil",
                              "Sugar", "Salt", "Pepper", "Milk",  "Bread", "Honey", "Jam"};

// Stores the lines before the page exists, waits until the cart has counted them all, draws once
// untimed, and only then times the key presses.
void benchCartPage(const std::shared_ptr<pos::AppServices>& services) {
    auto& db = services->database();
    for (int n = 1; n <= kCartLines; ++n) {
        pos::Product line;
        line.id = n;
        line.displayName = std::string(kWords[n % 14]) + " " + kWords[(n / 14) % 14];
        // Quantities cycle through 1 to 7.
        line.unitCount = n % 7 + 1;
        line.unitPrice = std::to_string(n) + ".5";
        line.priceTaxInclusive = std::to_string(n * 1.15);
        line.unitTax = "0.15";
        line.uomName = "Units";
        issue(db.insertCartProduct(line));
    }
    // The inserts above were only issued, so the queue is drained before the page opens and reads
    // the cart.
    db.drain();

    ShownScreen screen(
        [](pos::ScreenContext&) {
            return std::make_unique<pos::CartPage>(pos::CartPage::Placement::besideGrid);
        },
        services, 1280, 800);
    auto& cart = screen.app->read<pos::CartCountNotifier>();
    while (cart.count() < kCartLines) g_main_context_iteration(nullptr, TRUE);
    // Pending work and the first full draw are done here so that they do not land in the first
    // sample.
    iterate();
    drawNow(*screen.window);

    auto* page = dynamic_cast<pos::CartPage*>(screen.app->frame().navigator().top());
    std::vector<double> times;
    for (int i = 0; i < kKeyPresses; ++i) {
        // The quantity grows by a digit, then loses it again.
        const pos::CartKey key = i % 2 == 0 ? pos::CartKey{pos::CartKey::Kind::Digit, '5'}
                                            : pos::CartKey{pos::CartKey::Kind::Delete};
        // The sample runs from the key press to the end of the forced redraw. The iterate() at the
        // end of the pass comes after the time is taken, so leftover main-loop work is charged
        // neither to this key nor to the next.
        const auto start = Clock::now();
        page->state()->press(key);
        drawNow(*screen.window);
        times.push_back(since(start));
        iterate();
    }
    report("cart of 200 lines: pad key to redrawn", times);
}

// Fills the catalogue, opens the search page, then types each text one character at a time. With
// the four texts below that gives 9 + 10 + 6 + 12 = 37 samples.
void benchSearch(const std::shared_ptr<pos::AppServices>& services) {
    auto& db = services->database();
    std::vector<pos::Product> catalogue;
    catalogue.reserve(kCatalogue);
    for (int n = 1; n <= kCatalogue; ++n) {
        pos::Product product;
        product.id = n;
        // Three words and the number: product 4711 becomes "Sugar Green Milk 4711", with code
        // "P-4711". The number keeps each name distinct although the words repeat.
        product.displayName = std::string(kWords[n % 14]) + " " + kWords[(n / 14) % 14] + " " +
                              kWords[(n / 196) % 14] + " " + std::to_string(n);
        product.defaultCode = "P-" + std::to_string(n);
        // Steps of 7919 keep the barcodes distinct and 13 digits long. Product 100 gets
        // 4000000791900, which begins with the ten digits typed below.
        product.barcode = std::to_string(4000000000000LL + n * 7919LL);
        product.unitPrice = std::to_string(n % 90 + 1) + ".0";
        product.priceTaxInclusive = product.unitPrice;
        product.unitTax = "0.0";
        catalogue.push_back(std::move(product));
    }
    pos::syncWait(db.insertProducts(catalogue));
    db.drain();

    ShownScreen screen(
        [](pos::ScreenContext& context) {
            return std::make_unique<pos::SearchPage>(context.images());
        },
        services, 1280, 800);
    // Read from the running app, so this is the provider that the page's own field drives.
    auto& search = screen.app->read<pos::SearchProvider>();
    auto* page = dynamic_cast<pos::SearchPage*>(screen.app->frame().navigator().top());
    iterate();

    // What a cashier types: a word letter by letter, digits of a barcode, a code.
    const std::vector<std::string> typed{"Olive Oil", "4000000791", "P-4711", "honey jam 12"};
    // CART_BENCH_VERBOSE=1 prints each keystroke beside the time of its database read alone.
    const bool verbose = std::getenv("CART_BENCH_VERBOSE") != nullptr;
    std::vector<double> times;
    for (const auto& text : typed) {
        for (std::size_t length = 1; length <= text.size(); ++length) {
            const std::string prefix = text.substr(0, length);
            double queryAlone = 0;
            if (verbose) {
                const auto queryStart = Clock::now();
                // Chooses between the barcode and the default-code query by whether the prefix is
                // numeric. It finishes before the keystroke's clock starts, so its time stays out
                // of the sample.
                pos::syncWait(pos::SearchProvider::isNumeric(prefix)
                                  ? db.getProductsQueryBarCode(prefix)
                                  : db.getProductsQueryDefaultCode(prefix));
                queryAlone = since(queryStart);
            }
            bool answered = false;
            // Connected before the text is set, so that an answer arriving during set_text is not
            // missed.
            sigc::connection once = search.signalChanged().connect([&] { answered = true; });
            const auto start = Clock::now();
            page->field().set_text(text.substr(0, length));
            // Only text that isMixed accepts is waited for; any other prefix goes straight to the
            // redraw, so the loop cannot block on an answer to it.
            while (!answered && pos::SearchProvider::isMixed(text.substr(0, length))) {
                g_main_context_iteration(nullptr, TRUE);
            }
            // Taken before the redraw, so the gap between this figure and the full sample is the
            // drawing alone.
            const double toResults = since(start);
            drawNow(*screen.window);
            times.push_back(since(start));
            if (verbose) {
                std::printf("  results in %8.2f ms\n", toResults);
                std::printf("  %-14s %6zu results %8.2f ms (the database read alone %8.2f ms)\n",
                            prefix.c_str(), search.results().size(), times.back(), queryAlone);
            }
            // The slot refers to answered, which ends with this pass, and a sigc::connection does
            // not disconnect itself when destroyed.
            once.disconnect();
            iterate();
        }
    }
    report("search of 100,000 products: key to drawn", times);
}

}  // namespace

int main(int argc, char** argv) {
    // gtk_init_check returns false when no display can be opened, where gtk_init would end the
    // process, so the message can be printed.
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "cart_bench needs an X display (run it under xvfb-run)\n");
        return 1;
    }
    // GTK was initialised through its C function, so gtkmm's own type and wrapper tables have to
    // be set up separately before any gtkmm object is used.
    Gtk::Main::init_gtkmm_internals();
    // The process id in the name gives simultaneous runs separate folders.
    const auto data =
        std::filesystem::temp_directory_path() / ("cart_bench_" + std::to_string(::getpid()));
    setenv("RALMOPOS_ASSETS_DIR", POS_SOURCE_DIR "/assets", 1);
    // With animations on, a redraw could catch a widget halfway through a transition and the times
    // would vary with it.
    Gtk::Settings::get_default()->property_gtk_enable_animations() = false;
    pos::SessionCurrency::set("$", "before");

    // Each servicesIn result is a temporary that lasts until its call returns, so main lets go of
    // the first set before it makes the second over the same folder. The folder is removed only
    // after both.
    benchCartPage(servicesIn(data));
    benchSearch(servicesIn(data));
    std::filesystem::remove_all(data);
    return 0;
}
