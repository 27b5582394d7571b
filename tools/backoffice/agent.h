#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace pos::backoffice {

class Database;

// A logged-in back-office account (the agent working at the till).
struct Agent {
    std::int64_t id = 0;
    std::int64_t userId = 0;
    std::string name;
    std::string email;
    std::string lang;
    std::string timezone;
    bool isManager = false;

    // The agent members every shop-list and cash reply starts with.
    void writeFields(nlohmann::ordered_json& reply, const std::string& baseUrl) const;
    bool mayOpen(Database& db, std::int64_t shopId) const;
};

}  // namespace pos::backoffice
