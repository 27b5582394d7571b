#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "models/common/base_model.h"
#include "models/json_fields.h"
#include "models/loginModel/pos_config.h"

namespace pos {

// Reply of the shop list: the logged-in agent and the shop configurations open to them.
struct LoginResponse : BaseModel {
    std::optional<std::int64_t> userId;
    std::optional<std::int64_t> agentId;
    std::optional<std::string> agentProfileImage;
    std::optional<std::string> agentName;
    std::optional<std::string> agentEmail;
    std::optional<std::string> agentLang;
    std::optional<std::string> agentTimezone;
    std::optional<std::vector<POSConfig>> posConfig;

    static LoginResponse fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const LoginResponse&) const = default;
};

}  // namespace pos
