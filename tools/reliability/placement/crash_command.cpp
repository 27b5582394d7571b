/*
 * Holds the option lookup and table output that the other commands call, and a crash test that
 * restarts this same program as a till child, kills it while it sells and compares the store on
 * disk with what the children confirmed. The data folder and the set of confirmed orders both
 * carry over from cycle to cycle, so an order lost by a later kill still shows in the final check.
 * A last run without a kill then gives the background sender time to deliver what is left.
 */
#include <glib.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <stdexcept>

#include "async/sync_wait.h"
#include "commands.h"
#include "placement_crash.h"
#include "till_rig.h"

namespace pos::reliability {

// A name given several times may yield whichever of its values find() meets, so repeatable options
// belong in options().
std::string option(const Options& given, const std::string& name, const char* fallback) {
    const auto found = given.find(name);
    if (found != given.end()) {
        return found->second;
    }
    // Only a null fallback makes the option required; an empty string is a valid default, as
    // runDisk uses for "mend".
    if (!fallback) {
        throw std::invalid_argument("--" + name + " is needed");
    }
    return fallback;
}

std::vector<std::string> options(const Options& given, const std::string& name) {
    std::vector<std::string> values;
    const auto [first, last] = given.equal_range(name);
    // Equal keys in a multimap keep their insertion order, so the values come back in that order;
    // a name that was not given yields an empty vector.
    for (auto entry = first; entry != last; ++entry) {
        values.push_back(entry->second);
    }
    return values;
}

void row(const std::string& figure, const std::string& measured, const std::string& goal) {
    std::printf("ROW|%s|%s|%s\n", figure.c_str(), measured.c_str(), goal.c_str());
    // Flushed row by row, so that the rows already printed survive if the process ends abnormally
    // later.
    std::fflush(stdout);
}

void runTillChild() {
    const auto till = tillChildFromEnvironment();
    if (!till) {
        std::fprintf(stderr, "till: started by crash only\n");
        std::exit(2);
    }
    // Must not return, since the header declares this function [[noreturn]].
    sellUntilKilled(*till);
}

namespace {

// Base64 of a small JSON object. Both values are pasted in unescaped, so neither may contain a
// quote or a backslash.
std::string loginKey(const std::string& user, const std::string& password) {
    const std::string json = "{\"login\":\"" + user + "\",\"pwd\":\"" + password + "\"}";
    gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(json.data()), json.size());
    std::string key(encoded);
    g_free(encoded);
    return key;
}

}  // namespace

// Kills a till child at a random moment of its sales, again and again on the same data folder,
// and checks what is on disk against what each child confirmed.
int runCrash(const Options& given) {
    const int cycles = std::stoi(option(given, "cycles", "200"));
    // The fixed default seed makes the sequence of lifetimes repeatable from run to run.
    std::mt19937 random(static_cast<unsigned>(std::stoul(option(given, "seed", "20240305"))));
    TillChild till{option(given, "folder"), option(given, "url"),
                   option(given, "credential", "Basic cmFsbW8tYXBpOmRlbW8ta2V5"),
                   loginKey("cashier", "cashier"), 0};
    std::filesystem::create_directories(till.folder);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");

    std::set<std::string> confirmed;
    int killedSelling = 0;
    int unsound = 0;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        till.run = cycle;
        // Gives 30 to 429 ms: a random value of 1234 leaves 34 after the modulo, so that child
        // gets 64 ms.
        const auto lifetime = std::chrono::milliseconds(30 + random() % 400);
        const Cycle life = runAndKill({self, "till"}, till, lifetime);
        if (life.startedSelling && life.killed) {
            ++killedSelling;
        } else {
            std::fprintf(stderr, "cycle %d: started %d killed %d\n%s\n", cycle, life.startedSelling,
                         life.killed, life.printed.c_str());
        }
        // Added even when the cycle did not count as killed while selling, because whatever was
        // confirmed must still be on disk.
        confirmed.insert(life.confirmed.begin(), life.confirmed.end());
        // The empty set leaves confirmed orders out of this check; only the integrity result is
        // used here, to tie damage to the cycle that caused it.
        const StoreCheck after = checkStore(tillDatabase(till.folder), {});
        if (after.integrity != "ok") {
            ++unsound;
            std::fprintf(stderr, "cycle %d: integrity_check: %s\n", cycle, after.integrity.c_str());
        }
    }

    // Taken before the calm restart below, so the figures describe the store as the kills left it.
    const StoreCheck check = checkStore(tillDatabase(till.folder), confirmed);

    // One calm life after the last kill: its background sender sends what the killed ones left.
    std::size_t unsent = 0;
    {
        // The rig is built on the services, so it is declared after them and destroyed before
        // them.
        auto app = tillServices(till);
        TillRig rig(*app, {std::chrono::milliseconds(200), std::chrono::seconds(2)});
        rig.waitUntilDrained(std::chrono::minutes(5));
        unsent = rig.sender.unsentCount();
    }
    for (const auto& problem : check.problems) {
        std::fprintf(stderr, "%s\n", problem.c_str());
    }
    const auto count = [](std::size_t n) { return std::to_string(n); };
    row("1. kill -9 during placement: cycles killed while selling",
        std::to_string(killedSelling) + " of " + std::to_string(cycles),
        std::to_string(cycles) + " of " + std::to_string(cycles));
    row("1. orders confirmed / stored", count(confirmed.size()) + " / " + count(check.stored), "-");
    row("1. confirmed orders lost", count(check.missing), "0");
    row("1. duplicate orders (name, stamp or sold product twice)", count(check.duplicates), "0");
    row("1. partial order rows", count(check.partial), "0");
    row("1. sale both in the cart and in an order", count(check.inCartAndOrder), "0");
    row("1. integrity_check not ok (after each kill)", std::to_string(unsound), "0");
    row("1. orders left unsent after a calm restart", std::to_string(unsent), "0");
    return 0;
}

}  // namespace pos::reliability
