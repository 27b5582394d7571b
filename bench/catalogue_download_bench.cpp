// A cashier's first catalogue download: 10,000 products from the demo back office on loopback
// into an empty database, page by page through the grid's flow, beside the floor of fetching
// the same pages through the API client without storing them. Prints the time to the flow's
// final result and to the last product on disk.

#include <glib.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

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

constexpr int kProducts = 10000;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

pos::Task<std::size_t> fetchPagesOnly(pos::CustomDio dio) {
    std::size_t received = 0;
    for (std::int64_t offset = 0; offset < kProducts; offset += pos::HomeBloc::kPageSize) {
        auto client = co_await dio.getClient();
        pos::ProductResponse reply = co_await client->getProducts("1", std::to_string(offset));
        received += reply.products ? reply.products->size() : 0;
    }
    co_return received;
}

}  // namespace

int main() {
    pos::test::BackofficeProcess office(
        {"--products", std::to_string(kProducts), "--customers", "0"});
    pos::test::TempDir dir;
    pos::HttpTransport transport{pos::systemClock(), {}};
    pos::MySharedPref prefs(std::make_shared<pos::SharedPrefStore>(
        dir.path(), std::make_shared<pos::MemoryCredentialStore>()));
    pos::syncWait(prefs.setLoginKey(pos::test::BackofficeProcess::loginKey()));
    pos::POSConfig shop;
    shop.id = 1;
    pos::syncWait(prefs.saveShopNameAndId(shop));

    pos::Settings settings;
    settings.serverBaseUrl = office.url();
    settings.apiCredential = pos::test::BackofficeProcess::kApiCredential;
    pos::CustomDio dio(
        settings, [prefs] { return prefs.getLoginKey(); }, transport);
    pos::MyDatabase db(dir / "pos.db");

    std::printf("%d products in pages of %lld, back office on loopback, empty database\n",
                kProducts, static_cast<long long>(pos::HomeBloc::kPageSize));

    auto start = Clock::now();
    const std::size_t fetched = pos::syncWait(fetchPagesOnly(dio));
    const double floorMs = msSince(start);
    std::printf("%-38s %9.1f ms  (%zu products)\n", "pages fetched, nothing stored (floor)",
                floorMs, fetched);

    start = Clock::now();
    std::size_t shown = 0;
    bool finished = false;
    pos::HomeBloc bloc({dio, prefs, db, pos::systemClock()});
    bloc.stream().listen([&](const pos::Response<pos::ProductList>& value) {
        if (value.status == pos::Status::COMPLETED && value.data) {
            shown = value.data->size();
            finished = value.isLoading.value_or(false);
        }
    });
    while (!finished) {
        g_main_context_iteration(nullptr, TRUE);
    }
    const double finalMs = msSince(start);
    db.drain();
    const double storedMs = msSince(start);
    const std::size_t stored = pos::syncWait(db.getProducts()).size();

    std::printf("%-38s %9.1f ms  ratio %.2f  (%zu products)\n", "grid flow: final result", finalMs,
                finalMs / floorMs, shown);
    std::printf("%-38s %9.1f ms  ratio %.2f  (%zu products)\n", "grid flow: last product stored",
                storedMs, storedMs / floorMs, stored);
    return stored == static_cast<std::size_t>(kProducts) ? 0 : 1;
}
