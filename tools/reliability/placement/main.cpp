// The programs behind the till's reliability figures (scripts/reliability/). Each command drives
// the till's own flows without a window and prints its figures as "ROW|figure|measured|goal".
//
//   till                     a till child of `crash` (started by it)
//   crash  --url U --folder F --cycles N --seed S
//   faults --orders N --backoffice-db F --drain-limit S
//   disk   --label L --confirmed FILE --break-at K --break COMMAND [--mend COMMAND]
//          [--refusals N] [--after N] [--open-shop yes] [--first-product ID]
//   check  --label L --db F --confirmed FILE
//   day    --backoffice-db F --password P --pin NAME=PIN...
// Commands other than crash and check use the settings file and data folder of the environment
// (RALMOPOS_CONFIG, RALMOPOS_DATA_DIR), as the till does.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "commands.h"

namespace {

// "--name value" pairs; a name given several times keeps every value in order.
std::multimap<std::string, std::string> options(int argc, char** argv) {
    std::multimap<std::string, std::string> found;
    for (int i = 2; i + 1 < argc; i += 2) {
        std::string name = argv[i];
        if (name.rfind("--", 0) != 0) {
            throw std::invalid_argument("expected an option, got " + name);
        }
        found.emplace(name.substr(2), argv[i + 1]);
    }
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s till|crash|faults|disk|check|day [--option value]...\n",
                     argv[0]);
        return 2;
    }
    const std::string command = argv[1];
    try {
        const auto given = options(argc, argv);
        if (command == "till") {
            pos::reliability::runTillChild();
        } else if (command == "crash") {
            return pos::reliability::runCrash(given);
        } else if (command == "faults") {
            return pos::reliability::runFaults(given);
        } else if (command == "disk") {
            return pos::reliability::runDisk(given);
        } else if (command == "check") {
            return pos::reliability::runCheck(given);
        } else if (command == "day") {
            return pos::reliability::runDay(given);
        }
        std::fprintf(stderr, "unknown command %s\n", command.c_str());
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", command.c_str(), error.what());
        return 1;
    }
}
