// Runs the till's request flows without a display against a server, as a day starts: the
// start-up data, the shop and its session, units, the product and customer downloads, the
// customer forms, an order and the cash counts, every endpoint the till calls, and the
// background sender with one order kept unsent from an earlier day. It watches the
// main loop meanwhile with a 10 ms timer and prints what it saw:
//   calls N            operations that ended (a record or a failure)
//   odd-failures N     operations that ended in anything but the client's own failures
//   unfinished N       operations still running when the window closed
//   longest-gap-ms N   the longest the main loop went without answering
//   longest-work-ms N  the most the main thread worked within one such wait, and when that
//   longest-work-at-ms N   wait began, from the start of the flows
// hostile-drive --url URL --data DIR [--seconds S]: the flows run for S seconds (default 40),
// long enough for the product download's retries to run out.

#include <glib.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "async/clock.h"
#include "async/sync_wait.h"
#include "async/task.h"
#include "flows/app_services.h"
#include "flows/home/home_bloc.h"
#include "flows/orderHistory/order_sends.h"
#include "flows/orderHistory/unsent_order_sender.h"
#include "flows/splash/splash_bloc.h"
#include "networking/api_error.h"
#include "networking/http_error.h"
#include "storage/memory_credential_store.h"
#include "support/shop_session.h"

namespace pos {
namespace {

class NoNetworkChanges : public ConnectionMonitor {};

struct Tally {
    int calls = 0;
    int oddFailures = 0;
    int running = 0;
};

// One operation of the API client; what it answered does not matter, only how it ended.
Task<void> call(FlowServices services, std::string name,
                std::function<Task<void>(APIClient&)> operation, Tally& tally) {
    ++tally.running;
    try {
        auto client = co_await services.dio.getClient();
        co_await operation(*client);
    } catch (const ApiError&) {
    } catch (const HttpError&) {
    } catch (const std::exception& error) {
        ++tally.oddFailures;
        std::fprintf(stderr, "%s ended in: %s\n", name.c_str(), error.what());
    }
    ++tally.calls;
    --tally.running;
}

template <typename Record>
std::function<Task<void>(APIClient&)> asking(Task<Record> (APIClient::*operation)()) {
    return [operation](APIClient& client) -> Task<void> { co_await (client.*operation)(); };
}

template <typename Record, typename... Args>
std::function<Task<void>(APIClient&)> asking(Task<Record> (APIClient::*operation)(Args...),
                                             std::decay_t<Args>... args) {
    return [=](APIClient& client) -> Task<void> { co_await (client.*operation)(args...); };
}

}  // namespace
}  // namespace pos

int main(int argc, char** argv) {
    using namespace pos;
    std::string url;
    std::filesystem::path data;
    int seconds = 40;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--url") {
            url = argv[i + 1];
        }
        if (option == "--data") {
            data = argv[i + 1];
        }
        if (option == "--seconds") {
            seconds = std::atoi(argv[i + 1]);
        }
    }
    if (url.empty() || data.empty()) {
        std::fprintf(stderr, "usage: hostile-drive --url URL --data DIR [--seconds S]\n");
        return 2;
    }

    Settings settings;
    settings.serverBaseUrl = url;
    settings.apiCredential = "Basic aG9zdGlsZTpob3N0aWxl";
    settings.connectTimeoutSeconds = 2;
    settings.timeoutSeconds = 3;
    settings.orderTimeoutSeconds = 3;
    auto services = std::make_unique<AppServices>(AppServices::Parts{
        .settings = settings,
        .dataDir = data,
        .credentials = std::make_shared<MemoryCredentialStore>(),
        .clock = systemClock(),
        .connection = std::make_shared<NoNetworkChanges>(),
    });
    test::storeShopSession(services->prefs());
    // An order the back office never got, which the background sender sends again.
    const std::string kept = R"({"config_id":"1","session_id":12,"orders":[{"id":"0012-001-1"}]})";
    syncWait(services->database().insertOrderAndEmptyCart("kept 0012-001-1", 1000000, "unsync",
                                                          kept, kept));

    // The main loop's answer time: a 10 ms timer that notes the longest wait between its runs
    // and how much of each wait the main thread spent working. On a loaded machine most of a
    // long wait can be the thread waiting for a processor, or the whole machine paused; the work
    // is what the till's own code held the loop for, and what a quiet machine would show.
    struct Probe {
        static gint64 threadCpu() {
            timespec now{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
            return gint64{now.tv_sec} * G_USEC_PER_SEC + now.tv_nsec / 1000;
        }
        gint64 start = g_get_monotonic_time();
        gint64 last = start;
        gint64 lastCpu = threadCpu();
        gint64 longestGap = 0;
        gint64 longestWork = 0;
        gint64 longestWorkAt = 0;
    } probe;
    g_timeout_add(
        10,
        [](gpointer data) -> gboolean {
            auto& probe = *static_cast<Probe*>(data);
            const gint64 now = g_get_monotonic_time();
            const gint64 cpu = Probe::threadCpu();
            probe.longestGap = std::max(probe.longestGap, now - probe.last);
            if (cpu - probe.lastCpu > probe.longestWork) {
                probe.longestWork = cpu - probe.lastCpu;
                probe.longestWorkAt = probe.last - probe.start;
            }
            probe.last = now;
            probe.lastCpu = cpu;
            return G_SOURCE_CONTINUE;
        },
        &probe);

    Tally tally;
    const FlowServices flows = services->flows();
    const std::string shop = "1";
    const std::string customer = R"({"name":"Ann","phone":"1","email":"a@b.c"})";
    const std::string order = R"({"config_id":"1","session_id":12,"orders":[]})";
    const std::string count = R"({"available_coins":[],"opening_cash":"0"})";
    const std::pair<const char*, std::function<Task<void>(APIClient&)>> operations[] = {
        {"splashData", asking(&APIClient::splashData)},
        {"loginPage", asking(&APIClient::loginPage)},
        {"shopData", asking(&APIClient::shopData)},
        {"shopSession", asking(&APIClient::shopSession, shop)},
        {"getCategories", asking(&APIClient::getCategories, shop, std::string("0"))},
        {"getPriceListData", asking(&APIClient::getPriceListData, shop)},
        {"payments", asking(&APIClient::payments, shop)},
        {"getProducts", asking(&APIClient::getProducts, shop, std::string("0"))},
        {"getUOM", asking(&APIClient::getUOM, shop)},
        {"getCustomers", asking(&APIClient::getCustomers, shop, std::string("0"))},
        {"createCustomer", asking(&APIClient::createCustomer, customer)},
        {"editCustomer", asking(&APIClient::editCustomer, std::string("7"), customer)},
        {"orderSync", asking(&APIClient::orderSync, order)},
        {"getCashOpen", asking(&APIClient::getCashOpen, shop)},
        {"setCashOpen", asking(&APIClient::setCashOpen, shop, count)},
        {"getCashClose", asking(&APIClient::getCashClose, shop)},
        {"setCashClose", asking(&APIClient::setCashClose, shop, count)},
    };
    for (const auto& [name, operation] : operations) {
        issue(call(flows, name, operation, tally));
    }
    OrderSends sends;
    UnsentOrderSender sender(flows, sends, services->connection().signalChanged());
    sender.start();
    // The flows of the splash screen and of the product grid start their requests themselves.
    auto splash = std::make_unique<SplashBloc>(flows);
    splash->stream().listen([](const auto&) {});
    auto grid = std::make_unique<HomeBloc>(flows);
    grid->stream().listen([](const auto&) {});

    const gint64 end = g_get_monotonic_time() + gint64{seconds} * G_USEC_PER_SEC;
    while (g_get_monotonic_time() < end) {
        g_main_context_iteration(nullptr, TRUE);
    }
    std::printf("calls %d\nodd-failures %d\nunfinished %d\n", tally.calls, tally.oddFailures,
                tally.running);
    std::printf("longest-gap-ms %lld\nlongest-work-ms %lld\nlongest-work-at-ms %lld\n",
                static_cast<long long>(probe.longestGap / 1000),
                static_cast<long long>(probe.longestWork / 1000),
                static_cast<long long>(probe.longestWorkAt / 1000));
    std::fflush(stdout);
    // Requests still out are abandoned with the process, as when the till is closed.
    std::_Exit(0);
}
