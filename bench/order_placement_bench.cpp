// Places a paid one-line sale through PaymentBlock and prints the time beside the floor of the
// same durable writes done plainly in the same run: the order row and the emptied cart in one
// raw SQLite transaction (WAL, synchronous=FULL), then a preferences-sized file written with
// temp file, fsync and rename.
//
//   local part: the back office unreachable (refused at once), so the figure is building,
//               storing, emptying the cart and writing the totals;
//   whole:      with the demo back office on loopback, the send and the status rewrite too.

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "async/sync_wait.h"
#include "flows/paymentSelection/payment_block.h"
#include "storage/database/sqlite_connection.h"
#include "storage/memory_credential_store.h"
#include "support/backoffice_process.h"

namespace {

using Steady = std::chrono::steady_clock;
// Both measurements use this count, so their medians rest on equally many samples.
constexpr int kRuns = 40;

// The vector is taken by value, so sorting leaves the caller's order alone. With an even count the
// upper of the two middle values is returned: for 40 times that is index 20, the 21st smallest. At
// least one time is required.
double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The process id in the name keeps simultaneous runs apart, and clearing the folder first stops
// leftovers under the same name from reaching the new database.
std::filesystem::path freshFolder(const char* name) {
    auto folder = std::filesystem::temp_directory_path() /
                  (std::string("order_placement_bench_") + name + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// Milliseconds per placement, the cart and payment line set up (and on disk) outside the timing.
double placements(const std::string& url) {
    // An empty url selects the local measurement, here for the folder name and below for a server
    // address that nothing is expected to answer.
    const auto folder = freshFolder(url.empty() ? "local" : "whole");
    pos::Settings settings;
    settings.serverBaseUrl = url.empty() ? "http://127.0.0.1:1" : url;
    settings.apiCredential = pos::test::BackofficeProcess::kApiCredential;
    pos::MySharedPref prefs(std::make_shared<pos::SharedPrefStore>(
        folder, std::make_shared<pos::MemoryCredentialStore>()));
    // The login key has to be stored before the first placement, because the client fetches it
    // through the callback given to it below.
    pos::syncWait(prefs.setLoginKey(pos::test::BackofficeProcess::loginKey()));
    pos::HttpTransport transport{pos::systemClock(), {}};
    pos::CustomDio dio(
        settings, [prefs] { return prefs.getLoginKey(); }, transport);
    pos::MyDatabase db(folder / "pos.db");
    pos::CartCountNotifier cart(db, pos::systemClock());
    pos::PaymentProvider payments;
    pos::OrderSends sends;
    pos::PaymentBlock block({dio, prefs, db, pos::systemClock()}, sends, cart, payments,
                            std::chrono::seconds(10));
    auto cash = std::make_shared<pos::Payment>();
    cash->id = 1;
    cash->name = "Cash";
    cash->type = "cash";
    pos::Customer customer;
    customer.id = 42;
    customer.name = "Jane Roe";

    std::vector<double> times;
    // Each pass prepares a fresh sale before the clock starts, with product ids running from 1000
    // to 1039. The cart is filled first because the payment line is worked out from its total.
    for (int i = 0; i < kRuns; ++i) {
        auto product = std::make_shared<pos::Product>();
        product->id = 1000 + i;
        product->displayName = "Apple Juice";
        product->unitPrice = "10";
        product->priceTaxInclusive = "10";
        product->unitCount = 3;
        product->discount = "15";
        cart.addToCart(product, true);
        payments.addPayment(cash);
        payments.updateReturn(0, cash, cart.getTotalAmount(), "30");
        // Work left over from the setup or the previous placement is finished here, first in the
        // database and then on the main loop, so that it is not charged to the next timing.
        db.drain();
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        const auto start = Steady::now();
        auto placed = pos::syncWait(block.orderSyncWithServer(customer, 0, std::nullopt));
        times.push_back(std::chrono::duration<double, std::milli>(Steady::now() - start).count());
        // The time is recorded before this check, so a refused placement still counts in the
        // median and shows up only as a message on stderr.
        if (!placed) {
            std::fprintf(stderr, "placement refused\n");
        }
    }
    std::filesystem::remove_all(folder);
    return median(times);
}

// Repeats the durable writes by hand, with no application code in between, to give the divisor for
// the ratios in main. If the real placement starts writing something else, change this to match or
// the ratios lose their meaning.
double rawFloor() {
    const auto folder = freshFolder("raw");
    pos::SqliteConnection db(folder / "pos.db");
    db.exec(
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
        "CREATE TABLE orders(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, creation_date "
        "INTEGER, status TEXT, content TEXT, sync_status TEXT);"
        "CREATE TABLE cart(id INTEGER PRIMARY KEY, data TEXT);");
    // The filler lengths set how many bytes each run writes: 1200 for the order content and 600
    // for the preferences file.
    const std::string content(1200, 'x');
    const std::string prefsText(600, 'p');
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        // The cart row is committed in its own implicit transaction before timing starts, so the
        // timed part pays only for deleting it.
        db.exec("INSERT INTO cart(id, data) VALUES (" + std::to_string(1000 + i) + ", 'row')");
        const auto start = Steady::now();
        // IMMEDIATE takes the write lock at the start. The insert and the delete then share one
        // commit, and so one durable log write instead of two.
        db.exec("BEGIN IMMEDIATE");
        auto insert =
            db.prepare("INSERT INTO orders(name, creation_date, status, content) VALUES (?,?,?,?)");
        insert.bind(1, std::string_view("kvel 0012-001-1709647445000000"));
        insert.bind(2, static_cast<std::int64_t>(1709647445000000 + i));
        insert.bind(3, std::string_view("unsync"));
        insert.bind(4, std::string_view(content));
        insert.run();
        db.exec("DELETE FROM cart");
        db.exec("COMMIT");
        const auto file = folder / "preferences.ini";
        const auto temporary = folder / "preferences.ini.tmp";
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (write(fd, prefsText.data(), prefsText.size()) < 0) {
            std::perror("write");
        }
        // The data is synced before the rename, so that after a crash the final name cannot point
        // at contents that never reached the disk.
        fsync(fd);
        close(fd);
        std::filesystem::rename(temporary, file);
        // The rename changes the directory, not the file, so the directory needs its own fsync
        // before the new name is durable.
        const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        fsync(dir);
        close(dir);
        times.push_back(std::chrono::duration<double, std::milli>(Steady::now() - start).count());
    }
    std::filesystem::remove_all(folder);
    return median(times);
}

}  // namespace

int main() {
    const double floor = rawFloor();
    const double local = placements("");
    double whole = 0;
    {
        // The office lives only for this block. It starts after the local measurement has ended
        // and is gone before the results are printed.
        pos::test::BackofficeProcess office;
        whole = placements(office.url());
    }
    std::printf("median of %d placements of a paid one-line sale\n", kRuns);
    std::printf("%-46s %8.2f ms\n", "raw SQLite transaction + durable file write", floor);
    std::printf("%-46s %8.2f ms   ratio %5.2f\n", "local part (server refused)", local,
                local / floor);
    std::printf("%-46s %8.2f ms   ratio %5.2f\n", "whole placement, back office on loopback", whole,
                whole / floor);
    return 0;
}
