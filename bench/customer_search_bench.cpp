// The customer list over 25,000 stored customers: opening it (every customer read) and each
// keystroke of the search (keystroke to filtered list published), beside a plain LIKE scan of
// the same keyword read into the same records, in the same run on the same file. Under a display
// (xvfb-run -a customer_search_bench) also the page itself: open to its first rows drawn, and
// keystroke to the filtered list drawn.

#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "async/sync_wait.h"
#include "flows/customer/customer_block.h"
#include "screen_bench.h"
#include "screens/customer/customer_selection_page.h"
#include "storage/database/my_database.h"
#include "storage/database/record_rows.h"

namespace {

using namespace pos::bench;

constexpr int kCustomers = 25000;

// customers() indexes these tables with % 16, % 12 and % 6, so their lengths and those literals
// have to change together.
const char* kFirst[] = {"Anna", "Ben",   "Carla", "David", "Eva",  "Frank", "Grace", "Hugo",
                        "Ines", "Jonas", "Karin", "Liam",  "Mona", "Nils",  "Olga",  "Paul"};
const char* kLast[] = {"Berg",  "Lake",   "Lopez",  "Smith", "Meyer", "Novak",
                       "Rossi", "Dubois", "Jensen", "Silva", "Brown", "Kowalski"};
const char* kStreets[] = {"Mill Lane",     "High Street",  "Harbour Road",
                          "Church Street", "Station Road", "Park Avenue"};

// The records depend only on i, so each run and both halves of the benchmark search the same data.
std::vector<pos::Customer> customers() {
    std::vector<pos::Customer> list;
    char phone[32];
    for (int i = 1; i <= kCustomers; ++i) {
        pos::Customer c;
        c.id = i;
        // Customer 17 is "Ben Lake 17": 17 % 16 = 1 picks the first name and 17 / 16 = 1 the last
        // name.
        c.name = std::string(kFirst[i % 16]) + " " + kLast[(i / 16) % 12] + " " + std::to_string(i);
        c.street = std::to_string(i % 300 + 1) + " " + kStreets[i % 6];
        // The largest product, 25,000 * 7919 = 197,975,000, fits in an int. Customer 2000 gets
        // 15,838,000 % 10,000,000, so "+1 555 5838000". The 555 is in every number, so typing it
        // matches all customers.
        std::snprintf(phone, sizeof phone, "+1 555 %07d", i * 7919 % 10000000);
        c.phone = phone;
        c.mobile = phone;
        c.city = "Springfield";
        c.zip = "12345";
        c.email = "customer" + std::to_string(i) + "@example.com";
        c.stateId = false;
        c.countryId = i % 20;
        c.propertyAccountPositionId = false;
        c.propertyProductPricelist = 1;
        c.writeDate = "2024-05-01 10:00:00";
        list.push_back(std::move(c));
    }
    return list;
}

struct Figures {
    double median;
    double worst;
};

// Sorts its own copy, so the caller's order is kept. The list must not be empty. For an even count
// the median is the upper of the two middle values: index 25 of 50.
Figures figures(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

// Runs the main loop until the block publishes.
void waitForList(bool& published) {
    while (!published) g_main_context_iteration(nullptr, TRUE);
}

// 50 keystrokes: words typed one character at a time.
std::vector<std::string> fiftyKeystrokes() {
    std::vector<std::string> keystrokes;
    for (const char* word : {"anna berg", "555 12", "mill lane", "lopez", "harbour r", "ines ",
                             "kowalski 2", "park"}) {
        std::string text;
        for (const char* c = word; *c; ++c) {
            text += *c;
            keystrokes.push_back(text);
        }
    }
    // The words give 57 prefixes, so this cuts the list after "kowalsk". With fewer than 50 it
    // would pad with empty strings instead, so the words must add up to at least 50 characters.
    keystrokes.resize(50);
    return keystrokes;
}

pos::CustomerSelectionPage& pageOf(ShownScreen& screen) {
    // The cast is to a reference, so it throws std::bad_cast if another page is on top.
    return dynamic_cast<pos::CustomerSelectionPage&>(*screen.app->frame().navigator().top());
}

// The page over the same customers in a 1280 x 800 window.
void benchPage() {
    const auto data = std::filesystem::temp_directory_path() / "ralmopos-bench-customer-page";
    auto services = servicesIn(data);
    auto stored = customers();
    pos::syncWait(services->database().insertCustomers(stored));
    services->database().drain();
    // Captures nothing, so the same builder serves the five timed openings and the screen used for
    // typing.
    const auto first = [](pos::ScreenContext&) {
        return std::make_unique<pos::CustomerSelectionPage>();
    };

    std::vector<double> opens;
    for (int run = 0; run < 5; ++run) {
        const auto start = Clock::now();
        // Each run builds a new window and page over the same services. They are destroyed at the
        // end of the pass, after the sample is taken, so closing is not timed.
        ShownScreen screen(first, services, 1280, 800);
        while (pageOf(screen).state()->body() == pos::CustomerSelection::Body::Waiting) {
            g_main_context_iteration(nullptr, TRUE);
        }
        drawNow(*screen.window);
        opens.push_back(since(start));
    }
    report("page open to first rows drawn", opens);

    ShownScreen screen(first, services, 1280, 800);
    auto& page = pageOf(screen);
    // The page has to leave Waiting first, or its opening list could be taken for the answer to
    // the first keystroke.
    while (page.state()->body() == pos::CustomerSelection::Body::Waiting) {
        g_main_context_iteration(nullptr, TRUE);
    }
    // Search is opened and allowed to settle before the first timed keystroke.
    page.state()->searchPressed();
    iterate();
    std::vector<double> keystrokes;
    for (const auto& text : fiftyKeystrokes()) {
        // Keeps the list from before the keystroke; the wait below ends once the page holds one
        // that compares different.
        const auto shown = page.state()->customers().items;
        const auto start = Clock::now();
        page.searchField().set_text(text);
        while (page.state()->customers().items == shown) g_main_context_iteration(nullptr, TRUE);
        drawNow(*screen.window);
        keystrokes.push_back(since(start));
        iterate();
    }
    report("keystroke to filtered list drawn", keystrokes);
    std::filesystem::remove_all(data);
}

}  // namespace

int main(int argc, char** argv) {
    const auto folder = std::filesystem::temp_directory_path() / "ralmopos-bench-customers";
    std::filesystem::remove_all(folder);
    const auto file = folder / "databases" / pos::MyDatabase::kFileName;
    std::printf("Customer list over %d customers\n", kCustomers);
    {
        // This block closes the database and the raw connection before the folder is removed.
        pos::MyDatabase db(file);
        auto list = customers();
        auto start = Clock::now();
        pos::syncWait(db.insertCustomers(list));
        // The drain is inside the timed part, so work still queued after insertCustomers is
        // counted too.
        db.drain();
        std::printf("%-48s %9.1f ms\n", "insertCustomers (stored, indexed, synced)", since(start));

        // Opening the page: the block's first list.
        std::vector<double> opens;
        for (int run = 0; run < 5; ++run) {
            // Declared before the block, so it outlives the listener that writes to it by
            // reference.
            bool published = false;
            start = Clock::now();
            pos::CustomerBlock block(db);
            block.stream().listen([&](const auto&) { published = true; });
            waitForList(published);
            opens.push_back(since(start));
        }
        auto open = figures(opens);
        std::printf("%-48s %9.1f ms   worst %7.1f ms\n", "page open to first list (median of 5)",
                    open.median, open.worst);

        const auto keystrokes = fiftyKeystrokes();

        pos::CustomerBlock block(db);
        bool published = false;
        std::size_t rows = 0;
        block.stream().listen([&](const pos::Response<pos::CustomerList>& value) {
            published = true;
            rows = value.data->size();
        });
        // The block's opening list is taken here; otherwise it would pass for the result of the
        // first keystroke.
        waitForList(published);

        // A second connection to the same file, so the scan reads the same stored rows without
        // going through MyDatabase.
        pos::SqliteConnection raw(file);
        std::vector<double> ours, plain;
        std::size_t mismatches = 0;
        for (const auto& text : keystrokes) {
            // Cleared before the search is issued, so only a list published after this keystroke
            // ends the wait.
            published = false;
            start = Clock::now();
            pos::issue(block.getCustomerBySearch(text));
            waitForList(published);
            ours.push_back(since(start));

            start = Clock::now();
            auto statement = raw.prepare(
                "SELECT * FROM customers WHERE name LIKE ?1 OR phone LIKE ?1 OR street LIKE ?1");
            // One bound value serves all three ?1 places, for example "%anna%". LIKE ignores case
            // for ASCII letters, so it finds "Anna" as well.
            statement.bind(1, std::string_view("%" + text + "%"));
            auto scanned = pos::readRecords<pos::Customer>(statement);
            plain.push_back(since(start));
            // Only the number of rows is compared, not which customers they are.
            if (scanned.size() != rows) ++mismatches;
        }
        auto keystroke = figures(ours);
        auto scan = figures(plain);
        std::printf("%-48s %9.1f ms   worst %7.1f ms\n",
                    "keystroke to list published (median of 50)", keystroke.median,
                    keystroke.worst);
        std::printf("%-48s %9.1f ms   worst %7.1f ms\n", "plain LIKE scan, same keywords",
                    scan.median, scan.worst);
        std::printf("(%zu of 50 keystrokes gave another row count than the scan)\n", mismatches);

        // Typed faster than the searches run: six keystrokes, one list published.
        int lists = 0;
        block.stream().listen([&](const auto&) { ++lists; });
        start = Clock::now();
        // The six searches are issued without running the main loop in between. The wait then ends
        // at the first list published, and the printed count tells how many had come out by then.
        for (const char* text : {"a", "an", "ann", "anna", "anna ", "anna b"}) {
            pos::issue(block.getCustomerBySearch(text));
        }
        while (lists == 0) g_main_context_iteration(nullptr, TRUE);
        std::printf("%-48s %9.1f ms   (%d list published)\n",
                    "six keystrokes at once to the last one's list", since(start), lists);
    }
    std::filesystem::remove_all(folder);

    // Checked only now, so that without a display the database figures are still printed and the
    // run ends with 0.
    if (!gtk_init_check(&argc, &argv)) {
        std::printf("(no display: the page's own figures need one, run under xvfb-run)\n");
        return 0;
    }
    Gtk::Main::init_gtkmm_internals();
    setenv("RALMOPOS_ASSETS_DIR", POS_SOURCE_DIR "/assets", 1);
    Gtk::Settings::get_default()->property_gtk_enable_animations() = false;
    std::printf("The customer list page over %d customers, 1280 x 800\n", kCustomers);
    benchPage();
    return 0;
}
