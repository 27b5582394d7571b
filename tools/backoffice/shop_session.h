#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pos::backoffice {

class Database;

// The selling session of a shop that is not closed yet.
struct ShopSession {
    std::int64_t id = 0;
    std::int64_t shopId = 0;
    std::string state;  // "opening_control" until the opening cash is counted, then "opened"
    std::int64_t loginNumber = 0;
    double openingCash = 0;
    std::string openingNotes;

    static std::optional<ShopSession> active(Database& db, std::int64_t shopId);
};

// Local time now, "yyyy-MM-dd HH:mm:ss".
std::string nowText();

}  // namespace pos::backoffice
