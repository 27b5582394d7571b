#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>

#include "commands.h"
#include "placement_crash.h"
#include "till_rig.h"

namespace pos::reliability {

namespace {

// A message for the table: the run's data folder written as DATA, at most `limit` characters.
std::string shortened(std::string text, const std::string& dataDir, std::size_t limit = 140) {
    for (std::size_t at; !dataDir.empty() && (at = text.find(dataDir)) != std::string::npos;) {
        text.replace(at, dataDir.size(), "DATA");
    }
    return text.size() <= limit ? text : text.substr(0, limit) + "…";
}

}  // namespace

// Sales while something happens to the disk: COMMAND of "--break" (a shell command) runs before
// sale "--break-at"; once "--refusals" sales in a row were refused, "--mend" runs (when given) and
// "--after" more sales follow. Every order confirmed to the cashier is written to the confirmed
// file at once, for `check` to look for on disk afterwards.
int runDisk(const Options& given) {
    const std::string label = option(given, "label");
    const int breakAt = std::stoi(option(given, "break-at", "20"));
    const int refusalsWanted = std::stoi(option(given, "refusals", "5"));
    const int longestWait = std::stoi(option(given, "max-wait", "300"));
    const int after = std::stoi(option(given, "after", "10"));
    const std::string breaking = option(given, "break");
    const std::string mending = option(given, "mend", "");
    std::int64_t product = std::stoll(option(given, "first-product", "1000000"));
    std::ofstream confirmedFile(option(given, "confirmed"), std::ios::app);

    auto app = AppServices::standard();
    TillRig till(*app, {std::chrono::milliseconds(200), std::chrono::seconds(2)});
    if (option(given, "open-shop", "no") == "yes") {
        till.openShop("cashier", "cashier", 2);
    }
    const auto run = [](const std::string& command) {
        std::fprintf(stderr, "running: %s\n", command.c_str());
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "the command failed\n");
        }
    };

    int confirmed = 0;
    int refused = 0;
    int refusedInARow = 0;
    int confirmedWhileBroken = 0;
    int confirmedAfterMend = 0;
    std::string firstRefusal;
    std::string barWhileRefused;
    // Sales until the break, while it lasts, and after the mend.
    enum class Phase { Before, Broken, Mended } phase = Phase::Before;
    int sinceBreak = 0;
    int sinceMend = 0;
    while (true) {
        if (phase == Phase::Before && confirmed + refused == breakAt) {
            run(breaking);
            phase = Phase::Broken;
        }
        if (phase == Phase::Broken &&
            (refusedInARow >= refusalsWanted || sinceBreak >= longestWait)) {
            if (mending.empty()) {
                break;
            }
            run(mending);
            phase = Phase::Mended;
        }
        if (phase == Phase::Mended && sinceMend >= after) {
            break;
        }
        try {
            const OrderModel placed = till.sell(product++, "3.5");
            confirmedFile << *placed.orders->front().name << '\n' << std::flush;
            ++confirmed;
            refusedInARow = 0;
            confirmedWhileBroken += phase == Phase::Broken;
            confirmedAfterMend += phase == Phase::Mended;
        } catch (const std::exception& error) {
            ++refused;
            ++refusedInARow;
            std::fprintf(stderr, "sale refused: %s\n", error.what());
            if (firstRefusal.empty()) {
                firstRefusal = error.what();
                barWhileRefused = app->database().health().writesFail()
                                      ? app->database().health().message()
                                      : "(no bar)";
            }
        }
        sinceBreak += phase == Phase::Broken;
        sinceMend += phase == Phase::Mended;
    }
    app->drain();

    const std::string prefix = "6. " + label + ": ";
    const std::string expected = "Orders cannot be saved: …";
    row(prefix + "the sale's answer",
        refused ? shortened(firstRefusal, app->dataDir().string()) : "never refused", expected);
    row(prefix + "the lasting bar",
        refused ? shortened(barWhileRefused, app->dataDir().string()) : "never shown", expected);
    row(prefix + "sales confirmed before / while broken / refused",
        std::to_string(confirmed - confirmedWhileBroken - confirmedAfterMend) + " / " +
            std::to_string(confirmedWhileBroken) + " / " + std::to_string(refused),
        "-");
    if (!mending.empty()) {
        row(prefix + "sales taken again once writes work",
            std::to_string(confirmedAfterMend) + " of " + std::to_string(after),
            std::to_string(after) + " of " + std::to_string(after));
    }
    return 0;
}

// Every order the cashier was told about is on disk once, in a sound file.
int runCheck(const Options& given) {
    std::set<std::string> confirmed;
    std::ifstream file(option(given, "confirmed"));
    for (std::string name; std::getline(file, name);) {
        if (!name.empty()) {
            confirmed.insert(name);
        }
    }
    const StoreCheck check = checkStore(option(given, "db"), confirmed);
    for (const auto& problem : check.problems) {
        std::fprintf(stderr, "%s\n", problem.c_str());
    }
    const std::string prefix = "6. " + option(given, "label") + ": ";
    row(prefix + "confirmed orders lost", std::to_string(check.missing), "0");
    row(prefix + "duplicate or partial orders", std::to_string(check.duplicates + check.partial),
        "0");
    row(prefix + "integrity_check", check.integrity, "ok");
    return 0;
}

}  // namespace pos::reliability
