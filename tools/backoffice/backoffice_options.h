#pragma once

#include <optional>
#include <string>
#include <vector>

#include "seeder.h"

namespace pos::backoffice {

struct BackofficeOptions {
    std::string host = "127.0.0.1";
    unsigned port = 8765;
    std::string dataPath = ":memory:";
    bool seed = false;
    SeedCounts counts;
    bool omitTotals = false;
    std::string apiCredential = "Basic cmFsbW8tYXBpOmRlbW8ta2V5";
    std::optional<std::string> recordPath;
    std::vector<std::string> faults;

    // Throws std::invalid_argument with a message for the user on a bad command line.
    static BackofficeOptions parse(int argc, char** argv);
};

}  // namespace pos::backoffice
