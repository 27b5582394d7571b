// A till that dies at any moment while holding a cart or putting one back must leave every
// product in exactly one place: the cart or one held cart, never both, never neither.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "async/sync_wait.h"
#include "hold_crash.h"
#include "storage/database/my_database.h"
#include "storage/database/sqlite_connection.h"
#include "support/temp_dir.h"

namespace pos {
namespace {

// The till of one life, started by the test below.
TEST(HoldCrash, Child) {
    const auto till = reliability::tillChildFromEnvironment();
    if (!till) {
        GTEST_SKIP() << "started by HoldCrash.KilledAtRandomPoints";
    }
    reliability::holdAndResumeUntilKilled(*till);
}

TEST(HoldCrash, KilledAtRandomPointsLeavesEveryProductInOnePlace) {
    if (reliability::tillChildFromEnvironment()) {
        GTEST_SKIP();
    }
    test::TempDir dir;
    std::mt19937 random(20260305);
    std::set<std::string> confirmed;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    reliability::TillChild till{dir.path(), "", "", "", 0};

    for (int run = 1; run <= 40; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        till.run = run;
        const reliability::Cycle life =
            reliability::runAndKill({self, "--gtest_filter=HoldCrash.Child"}, till,
                                    std::chrono::milliseconds(20 + random() % 200));
        ASSERT_TRUE(life.startedSelling && life.killed) << life.printed;
        confirmed.insert(life.confirmed.begin(), life.confirmed.end());
    }

    const auto check =
        reliability::checkHeldGoods(reliability::tillDatabase(dir.path()), confirmed);
    EXPECT_GT(confirmed.size(), 0u);
    EXPECT_EQ(check.missing, 0u);
    EXPECT_EQ(check.doubled, 0u);
    for (const auto& problem : check.problems) {
        ADD_FAILURE() << problem;
    }
    std::printf("%zu products stored, %zu found over 40 runs\n", confirmed.size(), check.products);
}

// The check finds what it is there to find: a product both in the cart and held, one held
// twice, one stored and gone.
TEST(HoldCrash, CheckFindsDoubledAndLostProducts) {
    test::TempDir dir;
    const auto file = reliability::tillDatabase(dir.path());
    {
        MyDatabase schema(file);
        syncWait(schema.database());
    }
    SqliteConnection(file).exec(R"sql(
INSERT INTO cart(id, unit_count) VALUES (7, 1), (9, 1);
INSERT INTO hold_cart(date, holdModelList) VALUES
  ('d', '{"date":"d","customer":null,"products":[{"id":7},{"id":8}]}'),
  ('e', '{"date":"e","customer":null,"products":[{"id":8}]}');
)sql");

    const auto check = reliability::checkHeldGoods(file, {"7", "8", "9", "10"});
    EXPECT_EQ(check.products, 3u);
    EXPECT_EQ(check.doubled, 2u);  // 7 in the cart and held, 8 held twice
    EXPECT_EQ(check.missing, 1u);  // 10
}

}  // namespace
}  // namespace pos
