// A session start with 20 cashiers who have PINs: the time from insertUsers issued to the next
// statement done. Each PIN is kept as a slow digest; made on the database's own queue (as the
// till once did) every statement behind the cashiers waited for all twenty, which this prints
// beside what it waits now that digests are made on a thread of their own.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "async/sync_wait.h"
#include "models/splash/user.h"
#include "storage/database/my_database.h"
#include "storage/database/pin_digest.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCashiers = 20;
constexpr int kRuns = 5;

double since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> millis) {
    std::sort(millis.begin(), millis.end());
    return millis[millis.size() / 2];
}

}  // namespace

int main() {
    const auto folder = std::filesystem::temp_directory_path() / "ralmopos-bench-cashiers";
    std::filesystem::remove_all(folder);
    std::vector<pos::User> cashiers(kCashiers);
    for (int i = 0; i < kCashiers; ++i) {
        cashiers[i].id = i + 1;
        cashiers[i].name = "Cashier " + std::to_string(i + 1);
        cashiers[i].posSecurityPin = pos::Json(std::to_string(1000 + i));
    }
    std::vector<double> now;
    std::vector<double> digestsInline;
    {
        pos::MyDatabase db(folder / "pos.db");
        pos::syncWait(db.database());
        for (int run = 0; run < kRuns; ++run) {
            auto start = Clock::now();
            pos::issue(db.insertUsers(cashiers));
            pos::syncWait(db.getUsers());
            now.push_back(since(start));
            pos::syncWait(db.pinDigestsReady());

            // What the same statement waited with the digests made in its queue.
            start = Clock::now();
            for (const auto& cashier : cashiers) {
                pos::pinDigest(cashier.posSecurityPin.get<std::string>());
            }
            digestsInline.push_back(since(start));
        }
    }
    std::filesystem::remove_all(folder);
    std::printf("Session start with %d cashiers with PINs (median of %d)\n", kCashiers, kRuns);
    std::printf("%-52s %9.1f ms\n", "insertUsers issued to the next statement done", median(now));
    std::printf("%-52s %9.1f ms\n", "the same with the digests made in the database's queue",
                median(digestsInline));
    return 0;
}
