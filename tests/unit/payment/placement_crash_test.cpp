// A till that dies at any moment of a sale (power cut, killed process) must keep every confirmed
// order exactly once, never keep a sale both in the cart and as an order, and leave a sound
// database file. The reliability script runs the same check over more lives.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "placement_crash.h"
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

}  // namespace
}  // namespace pos
