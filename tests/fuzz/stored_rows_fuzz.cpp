// Writes arbitrary values into the stored rows whose text the till reads back as records (an
// order's content, a held cart, a price list's data; the other columns of those rows too) and
// reads them through the database as the till does. A corrupt row must be left out with a
// clear error and never hide the sound row beside it; reading one order by name may fail, with
// an ordinary error. Anything else (a crash, another way out, a sanitizer report) is a finding.

#include <fuzzer/FuzzedDataProvider.h>
#include <glib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "async/sync_wait.h"
#include "models/json_fields.h"
#include "storage/database/my_database.h"
#include "storage/database/sqlite_connection.h"

namespace pos {
namespace {

constexpr const char* kSoundName = "sound";

std::filesystem::path databaseFile() {
    static const std::filesystem::path file = [] {
        // Memory-backed where there is one: every run writes and commits a few rows.
        const std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string folder = base / "stored-rows-fuzz-XXXXXX";
        if (!mkdtemp(folder.data())) std::abort();
        return std::filesystem::path(folder) / "databases" / MyDatabase::kFileName;
    }();
    return file;
}

MyDatabase& database() {
    static MyDatabase* db = [] {
        auto* opened = new MyDatabase(databaseFile());
        syncWait(opened->database());
        return opened;
    }();
    return *db;
}

// A column value of any storage class the file can hold.
Json anyColumn(FuzzedDataProvider& in, std::string text) {
    switch (in.ConsumeIntegralInRange(0, 4)) {
        case 0:
            return nullptr;
        case 1:
            return in.ConsumeIntegral<std::int64_t>();
        case 2:
            return in.ConsumeFloatingPoint<double>();
        default:
            return text;
    }
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "stored rows: %s\n", what.c_str());
    std::abort();
}

void writeRows(FuzzedDataProvider& in) {
    SqliteConnection raw(databaseFile());
    raw.exec("DELETE FROM orders; DELETE FROM hold_cart; DELETE FROM pricelist;");
    const std::string soundOrder = dumpJson(OrderModel{}.toJson());
    const std::string soundCart = dumpJson(HoldCartModel{}.toJson());

    {
        // Statements are cached by their text: these must be done with before it comes again.
        auto order = raw.prepare(
            "INSERT INTO orders(name, creation_date, status, content) VALUES (?, ?, ?, ?)");
        order.bind(1, std::string_view(kSoundName));
        order.bind(2, std::int64_t{1});
        order.bind(3, std::string_view("sync"));
        order.bind(4, std::string_view(soundOrder));
        order.run();
        auto cart = raw.prepare("INSERT INTO hold_cart(date, holdModelList) VALUES (?, ?)");
        cart.bind(1, std::string_view("2024-03-05 15:04:05"));
        cart.bind(2, std::string_view(soundCart));
        cart.run();
    }
    raw.exec("INSERT INTO pricelist(id, name, data) VALUES (1, 'Public', '[]')");

    const Json name = anyColumn(in, in.ConsumeRandomLengthString(64));
    const Json date = anyColumn(in, in.ConsumeRandomLengthString(32));
    const Json status = anyColumn(in, in.ConsumeRandomLengthString(16));
    const Json priceName = anyColumn(in, in.ConsumeRandomLengthString(32));
    const std::string content = in.ConsumeRemainingBytesAsString();

    auto order =
        raw.prepare("INSERT INTO orders(name, creation_date, status, content) VALUES (?, ?, ?, ?)");
    order.bind(1, name);
    order.bind(2, date);
    order.bind(3, status);
    order.bind(4, std::string_view(content));
    order.run();
    auto cart = raw.prepare("INSERT INTO hold_cart(date, holdModelList) VALUES (?, ?)");
    cart.bind(1, date);
    cart.bind(2, std::string_view(content));
    cart.run();
    auto prices = raw.prepare("INSERT INTO pricelist(id, name, data) VALUES (2, ?, ?)");
    prices.bind(1, priceName);
    prices.bind(2, std::string_view(content));
    prices.run();
}

template <typename T>
T mustRead(const char* what, Task<T> task) {
    try {
        return syncWait(std::move(task));
    } catch (const std::exception& error) {
        fail(std::string(what) + " failed on a corrupt row: " + error.what());
    }
}

}  // namespace
}  // namespace pos

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Rows left out are logged as warnings; a critical is still a finding.
    g_log_set_writer_func(
        [](GLogLevelFlags level, const GLogField*, gsize, gpointer) {
            if (level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_ERROR)) std::abort();
            return G_LOG_WRITER_HANDLED;
        },
        nullptr, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pos;
    FuzzedDataProvider in(data, size);
    MyDatabase& db = database();
    writeRows(in);

    const auto orders = mustRead("the orders", db.getOrders());
    if (orders.empty()) fail("a corrupt order hid the sound one");
    mustRead("the order rows", db.getOrderRows());
    if (mustRead("the held carts", db.getHoldCarts()).empty()) {
        fail("a corrupt held cart hid the sound one");
    }
    const auto prices = mustRead("the price lists", db.getPriceList());
    if (prices.empty() || prices.front().id != 1) fail("a corrupt price list hid the sound one");
    if (!mustRead("the sound order", db.getOrder(kSoundName))) fail("the sound order is gone");
    try {
        syncWait(db.getOrder(
            std::string(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 64))));
    } catch (const std::exception&) {
        // A corrupt order read by name fails like any other read.
    }
    return 0;
}
