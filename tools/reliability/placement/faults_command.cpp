/*
 * Measures how many orders survive a back office that is told to misbehave. Sales run through one
 * TillRig in this process while HTTP calls to the back office's control address change the fault
 * from phase to phase; then the faults are cleared and the main loop runs until nothing is left to
 * send or the limit passes. The figures compare three accounts: the names sell() confirmed, the
 * till's own database and the back office's database. The services are drained before this code
 * opens either database on a second connection.
 */
#include <libsoup/soup.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <stdexcept>

#include "async/sync_wait.h"
#include "commands.h"
#include "storage/database/sqlite_connection.h"
#include "till_rig.h"

namespace pos::reliability {

namespace {

// The back office's fault control (loopback only): POST sets faults, DELETE clears them.
void controlFaults(const std::string& baseUrl, const char* method, const std::string& body) {
    // Both GObjects are owned by smart pointers because every failure below leaves by exception;
    // the message, declared later, is released before the session.
    std::unique_ptr<SoupSession, decltype(&g_object_unref)> session(soup_session_new(),
                                                                    g_object_unref);
    const std::string url = baseUrl + "/__control/faults";
    std::unique_ptr<SoupMessage, decltype(&g_object_unref)> message(
        soup_message_new(method, url.c_str()), g_object_unref);
    // soup_message_new() returns null when the text cannot be parsed as a URL, and the pointer
    // must not reach the calls below.
    if (!message) {
        throw std::runtime_error("not a URL: " + url);
    }
    if (!body.empty()) {
        GBytes* bytes = g_bytes_new(body.data(), body.size());
        soup_message_set_request_body_from_bytes(message.get(), "text/plain", bytes);
        // The request body holds its own reference to the bytes, so only the local one is dropped
        // here.
        g_bytes_unref(bytes);
    }
    GError* error = nullptr;
    GBytes* reply = soup_session_send_and_read(session.get(), message.get(), nullptr, &error);
    // The reply's content is not used, but it is still owned here; on a failed exchange it is null
    // and error is set instead.
    if (reply) {
        g_bytes_unref(reply);
    }
    if (error) {
        // The text is copied first because error->message is freed together with the error.
        const std::string text = error->message;
        g_error_free(error);
        throw std::runtime_error("fault control: " + text);
    }
    // libsoup does not report an HTTP error status through GError, so an answer that arrived can
    // still be a refusal. Anything but 200 counts as one, even another 2xx status.
    if (soup_message_get_status(message.get()) != SOUP_STATUS_OK) {
        throw std::runtime_error("fault control refused " + body);
    }
}

// Returns the first column as a set, so repeated names collapse into one; runFaults() therefore
// finds duplicates with a separate query.
std::set<std::string> names(const std::filesystem::path& database, const std::string& sql) {
    SqliteConnection db(database);
    auto statement = db.prepare(sql);
    std::set<std::string> found;
    while (statement.step()) {
        found.insert(statement.column(0).get<std::string>());
    }
    return found;
}

std::size_t countOf(const std::filesystem::path& database, const std::string& sql) {
    SqliteConnection db(database);
    auto statement = db.prepare(sql);
    return statement.step() ? static_cast<std::size_t>(statement.column(0).get<std::int64_t>()) : 0;
}

}  // namespace

// Orders placed while the back office fails 30 % of the order sends, one kind of fault after the
// other; then the faults cleared and the background sender left to send what is left.
int runFaults(const Options& given) {
    const int orders = std::stoi(option(given, "orders", "500"));
    const std::filesystem::path office = option(given, "backoffice-db");
    const auto drainLimit = std::chrono::seconds(std::stoi(option(given, "drain-limit", "600")));

    auto app = AppServices::standard();
    const std::string baseUrl = app->settings().serverBaseUrl;
    // Past the order time-out and the request time-out alike: a send that never comes back.
    const int hangMs =
        (app->settings().orderTimeoutSeconds + app->settings().timeoutSeconds + 1) * 1000;
    // The phases run in this order, each with about the same number of sales.
    const std::vector<std::string> faults = {
        "orderSync:status=503,rate=30",
        "orderSync:drop,rate=30",
        "orderSync:delay=" + std::to_string(hangMs) + ",rate=30",
        "orderSync:malformed,rate=30",
        "orderSync:drop-after,rate=30",
    };

    TillRig till(*app, {std::chrono::milliseconds(200), std::chrono::seconds(2)});
    till.openShop("cashier", "cashier", 2);
    controlFaults(baseUrl, "DELETE", "");

    std::set<std::string> confirmed;
    std::size_t sentAtOnce = 0;
    std::size_t refused = 0;
    // One past the last index, so it differs from the first computed phase and sale 0 already
    // posts its fault.
    std::size_t phase = faults.size();
    for (int sale = 0; sale < orders; ++sale) {
        // Multiplying before dividing spreads the sales evenly: with 500 orders, sale 99 gives 495
        // / 500 = 0, sale 100 gives 1 and sale 499 gives 4. With fewer orders than faults some
        // kinds are skipped: 3 orders use only phases 0, 1 and 3.
        const std::size_t now = static_cast<std::size_t>(sale) * faults.size() / orders;
        if (now != phase) {
            phase = now;
            // This call is outside the try block below: if the control address fails, the whole
            // run ends, instead of counting a refused sale under the wrong fault.
            controlFaults(baseUrl, "POST", faults[phase]);
            std::fprintf(stderr, "sale %d: %s\n", sale, faults[phase].c_str());
        }
        try {
            // Product ids cycle through 1001 to 1050: sale 49 sells 1050 and sale 50 sells 1001
            // again.
            const OrderModel placed = till.sell(1001 + sale % 50, "2.5");
            confirmed.insert(*placed.orders->front().name);
            sentAtOnce += placed.syncStatus == "sync";
        } catch (const std::exception& error) {
            ++refused;
            std::fprintf(stderr, "sale %d refused: %s\n", sale, error.what());
        }
    }

    controlFaults(baseUrl, "DELETE", "");
    // Read before the sender is woken, so the figure is the backlog the faults left behind.
    const std::size_t unsentWhenCleared = till.sender.unsentCount();
    const auto clearedAt = std::chrono::steady_clock::now();
    till.sender.wake();
    const bool drained = till.waitUntilDrained(drainLimit);
    const auto drainTime =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - clearedAt);
    // Has to come before the queries below, which read the files through connections of their own
    // and would miss writes still pending.
    app->drain();

    const std::filesystem::path local = app->database().file();
    const auto unsent = countOf(local, "SELECT COUNT(*) FROM orders WHERE status != 'sync'");
    const auto received = names(office, "SELECT name FROM orders");
    const auto duplicated = countOf(office,
                                    "SELECT COUNT(*) FROM (SELECT name FROM orders GROUP BY name "
                                    "HAVING COUNT(*) > 1)");
    // Only confirmed names are looked up. A refused sale that reached the back office anyway is
    // not counted here.
    std::size_t lost = 0;
    for (const auto& name : confirmed) {
        if (!received.contains(name)) {
            ++lost;
            std::fprintf(stderr, "not on the back office: %s\n", name.c_str());
        }
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f s", drainTime.count());

    row("2. orders placed under 30 % orderSync faults (sent at once / unsent when cleared)",
        std::to_string(confirmed.size()) + " (" + std::to_string(sentAtOnce) + " / " +
            std::to_string(unsentWhenCleared) + ")",
        "-");
    row("2. sales refused", std::to_string(refused), "0");
    row("2. orders lost (confirmed, never on the back office)", std::to_string(lost), "0");
    row("2. orders duplicated on the back office", std::to_string(duplicated), "0");
    row("2. orders left unsent after the faults cleared", std::to_string(unsent), "0");
    row("2. time for the background sender to drain", drained ? seconds : "not drained",
        "<= " + std::to_string(drainLimit.count()) + " s");
    // The result is 0 even when a figure misses its goal; the rows carry the verdict, and only an
    // exception makes the command fail.
    return 0;
}

}  // namespace pos::reliability
