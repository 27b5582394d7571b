// A till that dies at any moment of a sale (power cut, killed process) must keep every confirmed
// order exactly once, never keep a sale both in the cart and as an order, and leave a sound
// database file.

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "async/sync_wait.h"
#include "flows/paymentSelection/payment_block.h"
#include "storage/database/sqlite_connection.h"
#include "storage/memory_credential_store.h"
#include "support/backoffice_process.h"
#include "support/temp_dir.h"

extern char** environ;

namespace pos {
namespace {

constexpr const char* kFolderVariable = "POS_PLACEMENT_CHILD";
constexpr const char* kUrlVariable = "POS_PLACEMENT_URL";
constexpr const char* kRunVariable = "POS_PLACEMENT_RUN";
constexpr const char* kPlaced = "placed ";
constexpr const char* kSelling = "selling";

// The till of one run: sells one product at a time, a new product id for every sale, and
// prints the name of each order once its placement has completed.
TEST(PlacementCrash, Child) {
    const char* folder = std::getenv(kFolderVariable);
    if (!folder) {
        GTEST_SKIP() << "started by PlacementCrash.KilledAtRandomPoints";
    }
    const std::int64_t run = std::atoll(std::getenv(kRunVariable));
    Settings settings;
    settings.serverBaseUrl = std::getenv(kUrlVariable);
    settings.apiCredential = test::BackofficeProcess::kApiCredential;
    MySharedPref prefs(
        std::make_shared<SharedPrefStore>(folder, std::make_shared<MemoryCredentialStore>()));
    syncWait(prefs.setLoginKey(test::BackofficeProcess::loginKey()));
    HttpTransport transport{systemClock(), {}};
    CustomDio dio(
        settings, [prefs] { return prefs.getLoginKey(); }, transport);
    MyDatabase db(std::filesystem::path(folder) / "pos.db");
    CartCountNotifier cart(db, systemClock());
    syncWait(cart.fetchCartProductFromDatabase());
    PaymentProvider payments;
    OrderSends sends;
    PaymentBlock block({dio, prefs, db, systemClock()}, sends, cart, payments,
                       std::chrono::seconds(10));
    auto cash = std::make_shared<Payment>();
    cash->id = 1;
    cash->name = "Cash";
    cash->type = "cash";
    Customer customer;
    customer.id = 42;

    std::printf("%s\n", kSelling);
    std::fflush(stdout);
    for (std::int64_t sale = 0;; ++sale) {
        if (cart.count() == 0) {
            auto product = std::make_shared<Product>();
            product->id = run * 100000 + sale;
            product->displayName = "P";
            product->unitPrice = "5";
            product->priceTaxInclusive = "5";
            cart.addToCart(product, true);
            db.drain();
        }
        payments.addPayment(cash);
        payments.updateReturn(0, cash, cart.getTotalAmount(), "5");
        auto placed = syncWait(block.orderSyncWithServer(customer, 0, std::nullopt));
        std::printf("%s%s\n", kPlaced, placed->orders->front().name->c_str());
        std::fflush(stdout);
    }
}

std::vector<std::string> column(SqliteConnection& db, const std::string& sql) {
    auto statement = db.prepare(sql);
    std::vector<std::string> values;
    while (statement.step()) {
        auto value = statement.column(0);
        values.push_back(value.is_string() ? value.get<std::string>() : value.dump());
    }
    return values;
}

// Reads what the child printed until the deadline (or, with none, until the pipe closes).
void readLines(int fd, std::string& buffer, std::chrono::steady_clock::time_point deadline,
               bool untilClosed) {
    while (true) {
        int wait = -1;
        if (!untilClosed) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return;
            }
            wait = static_cast<int>(left.count());
        }
        pollfd in{fd, POLLIN, 0};
        if (poll(&in, 1, wait) <= 0) {
            return;
        }
        char chunk[4096];
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got <= 0) {
            return;
        }
        buffer.append(chunk, static_cast<std::size_t>(got));
    }
}

TEST(PlacementCrash, KilledAtRandomPointsKeepsEveryConfirmedOrderOnce) {
    if (std::getenv(kFolderVariable)) {
        GTEST_SKIP();
    }
    test::BackofficeProcess office;
    test::TempDir dir;
    std::mt19937 random(20240305);
    std::set<std::string> confirmed;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");

    for (int run = 1; run <= 50; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        std::vector<std::string> variables;
        for (char** entry = environ; *entry; ++entry) {
            variables.emplace_back(*entry);
        }
        variables.push_back(std::string(kFolderVariable) + "=" + dir.path().string());
        variables.push_back(std::string(kUrlVariable) + "=" + office.url());
        variables.push_back(std::string(kRunVariable) + "=" + std::to_string(run));
        std::vector<char*> envp;
        for (auto& variable : variables) {
            envp.push_back(variable.data());
        }
        envp.push_back(nullptr);
        std::string filter = "--gtest_filter=PlacementCrash.Child";
        char* argv[] = {const_cast<char*>(self.c_str()), filter.data(), nullptr};

        int out[2];
        ASSERT_EQ(pipe(out), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execve(self.c_str(), argv, envp.data());
            _exit(127);
        }
        close(out[1]);
        std::string printed;
        // The random moment counts from the first sale, however slow the start-up (sanitizers).
        const auto startBy = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (printed.find(kSelling) == std::string::npos &&
               std::chrono::steady_clock::now() < startBy) {
            readLines(
                out[0], printed,
                std::min(startBy, std::chrono::steady_clock::now() + std::chrono::milliseconds(20)),
                false);
        }
        const auto lifetime = std::chrono::milliseconds(30 + random() % 400);
        readLines(out[0], printed, std::chrono::steady_clock::now() + lifetime, false);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        readLines(out[0], printed, {}, true);
        close(out[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << printed;

        std::size_t start = 0;
        while ((start = printed.find(kPlaced, start)) != std::string::npos) {
            const std::size_t end = printed.find('\n', start);
            if (end == std::string::npos) {
                break;
            }
            const std::size_t name = start + std::strlen(kPlaced);
            confirmed.insert(printed.substr(name, end - name));
            start = end;
        }

        SqliteConnection db(dir / "pos.db");
        ASSERT_EQ(column(db, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    }

    SqliteConnection db(dir / "pos.db");
    EXPECT_GT(confirmed.size(), 0u);
    for (const auto& name : confirmed) {
        EXPECT_EQ(column(db, "SELECT COUNT(*) FROM orders WHERE name = '" + name + "'"),
                  std::vector<std::string>{"1"})
            << name;
    }
    EXPECT_TRUE(column(db, "SELECT name FROM orders GROUP BY name HAVING COUNT(*) > 1").empty());
    EXPECT_TRUE(
        column(db, "SELECT creation_date FROM orders GROUP BY creation_date HAVING COUNT(*) > 1")
            .empty());

    // Every sale is in exactly one place: one order, or still the cart.
    std::map<std::int64_t, int> sold;
    for (const auto& content : column(db, "SELECT content FROM orders")) {
        const Json order = Json::parse(content);
        for (const auto& line : order["orders"][0]["lines"]) {
            ++sold[line["product_id"].get<std::int64_t>()];
        }
    }
    for (const auto& [product, times] : sold) {
        EXPECT_EQ(times, 1) << "product " << product;
    }
    for (const auto& id : column(db, "SELECT id FROM cart")) {
        EXPECT_FALSE(sold.contains(std::stoll(id))) << "product " << id << " in cart and order";
    }
    std::printf("%zu orders confirmed, %zu stored over 50 runs\n", confirmed.size(), sold.size());
}

}  // namespace
}  // namespace pos
