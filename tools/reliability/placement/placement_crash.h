#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pos {
class AppServices;
}

namespace pos::reliability {

// A till process that sells one product at a time until it is killed, on a data folder, against
// a back office. The parent hands these over in the child's environment.
struct TillChild {
    std::filesystem::path folder;
    std::string url;
    std::string apiCredential;
    std::string loginKey;
    std::int64_t run = 0;
};

// The till child described by the environment; nothing when this process is not one.
std::optional<TillChild> tillChildFromEnvironment();

// The till's database in its data folder.
std::filesystem::path tillDatabase(const std::filesystem::path& folder);

// Sells until killed, with the till's services on the data folder and its background sender: a
// new product id for every sale, "selling" once ready and "placed NAME" once a placement has
// completed (the order is confirmed to the cashier).
[[noreturn]] void sellUntilKilled(const TillChild& till);

// What a till child tells the parent that runs it: that it is ready, then each thing done that
// must outlive a kill (runAndKill() lists them in Cycle::confirmed).
void tellReady();
void tellConfirmed(const std::string& what);

// One life of a till child: started with `command` (argv) and the till's environment, killed
// with SIGKILL `lifetime` after its first sale began.
struct Cycle {
    bool startedSelling = false;
    bool killed = false;
    std::vector<std::string> confirmed;
    std::string printed;
};
Cycle runAndKill(const std::vector<std::string>& command, const TillChild& till,
                 std::chrono::milliseconds lifetime);

// What is on disk against what the cashier was told.
struct StoreCheck {
    std::string integrity;              // PRAGMA integrity_check: "ok" when sound
    std::size_t stored = 0;             // order rows
    std::size_t missing = 0;            // confirmed, not stored
    std::size_t duplicates = 0;         // names, stamps or sold products stored more than once
    std::size_t partial = 0;            // rows without their request text, lines or payments
    std::size_t inCartAndOrder = 0;     // a product both in the cart and in an order
    std::vector<std::string> problems;  // one line per fault found, for the log
};
StoreCheck checkStore(const std::filesystem::path& database,
                      const std::set<std::string>& confirmed);

// The till's own services over the child's folder, against its back office, logged in.
std::unique_ptr<AppServices> tillServices(const TillChild& till);

}  // namespace pos::reliability
