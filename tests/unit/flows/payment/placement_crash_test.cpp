// A till that dies at any moment of a sale (power cut, killed process) must keep every confirmed
// order exactly once, never keep a sale both in the cart and as an order, and leave a sound
// database file. The reliability script runs the same check over more lives.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "async/sync_wait.h"
#include "placement_crash.h"
#include "storage/database/my_database.h"
#include "storage/database/sqlite_connection.h"
#include "support/backoffice_process.h"
#include "support/temp_dir.h"

namespace pos {
namespace {

using reliability::Cycle;
using reliability::StoreCheck;
using reliability::TillChild;

// The till of one life, started by the test below.
TEST(PlacementCrash, Child) {
    const auto till = reliability::tillChildFromEnvironment();
    if (!till) {
        GTEST_SKIP() << "started by PlacementCrash.KilledAtRandomPoints";
    }
    reliability::sellUntilKilled(*till);
}

TEST(PlacementCrash, KilledAtRandomPointsKeepsEveryConfirmedOrderOnce) {
    if (reliability::tillChildFromEnvironment()) {
        GTEST_SKIP();
    }
    test::BackofficeProcess office;
    test::TempDir dir;
    std::mt19937 random(20240305);
    std::set<std::string> confirmed;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    TillChild till{dir.path(), office.url(), test::BackofficeProcess::kApiCredential,
                   test::BackofficeProcess::loginKey(), 0};

    for (int run = 1; run <= 50; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        till.run = run;
        const Cycle life =
            reliability::runAndKill({self, "--gtest_filter=PlacementCrash.Child"}, till,
                                    std::chrono::milliseconds(30 + random() % 400));
        ASSERT_TRUE(life.startedSelling && life.killed) << life.printed;
        confirmed.insert(life.confirmed.begin(), life.confirmed.end());
        ASSERT_EQ(reliability::checkStore(reliability::tillDatabase(dir.path()), {}).integrity,
                  "ok");
    }

    const StoreCheck check =
        reliability::checkStore(reliability::tillDatabase(dir.path()), confirmed);
    EXPECT_GT(confirmed.size(), 0u);
    EXPECT_EQ(check.missing, 0u);
    EXPECT_EQ(check.duplicates, 0u);
    EXPECT_EQ(check.partial, 0u);
    EXPECT_EQ(check.inCartAndOrder, 0u);
    for (const auto& problem : check.problems) {
        ADD_FAILURE() << problem;
    }
    std::printf("%zu orders confirmed, %zu stored over 50 runs\n", confirmed.size(), check.stored);
}

// The check finds what it is there to find, or its zeros would mean nothing: a confirmed order
// missing, an order stored twice, rows without their request text or lines, a sold product
// still in the cart.
TEST(PlacementCrash, CheckFindsLostDoubledAndPartialOrders) {
    test::TempDir dir;
    const auto file = reliability::tillDatabase(dir.path());
    {
        MyDatabase schema(file);
        syncWait(schema.database());
    }
    SqliteConnection db(file);
    db.exec(R"sql(
INSERT INTO orders(name, creation_date, status, content) VALUES
  ('A', 1, 'sync', '{"orders":[{"lines":[{"product_id":7}],"payment_ids":[{"id":1}]}]}'),
  ('A', 2, 'sync', '{"orders":[{"lines":[{"product_id":8}],"payment_ids":[{"id":1}]}]}'),
  ('B', 3, 'unsync', '{"orders":[{"lines":[],"payment_ids":[]}]}');
INSERT INTO order_requests(name, body) VALUES ('A', '{}');
INSERT INTO cart(id, unit_count) VALUES (7, 1);
)sql");

    const StoreCheck check = reliability::checkStore(file, {"A", "B", "C"});
    EXPECT_EQ(check.integrity, "ok");
    EXPECT_EQ(check.stored, 3u);
    EXPECT_EQ(check.missing, 1u);         // C
    EXPECT_EQ(check.duplicates, 1u);      // A twice
    EXPECT_EQ(check.partial, 2u);         // B: no request text, no lines
    EXPECT_EQ(check.inCartAndOrder, 1u);  // product 7
}

}  // namespace
}  // namespace pos
