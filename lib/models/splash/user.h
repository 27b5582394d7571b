#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "models/json_fields.h"

namespace pos {

// A cashier who may work at the shop.
struct User {
    std::optional<std::int64_t> id;
    std::optional<std::string> name;
    // The cashier's PIN as the server sends it.
    Json posSecurityPin;
    std::optional<std::string> agentProfileImage;

    static User fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const User&) const = default;
};

}  // namespace pos
