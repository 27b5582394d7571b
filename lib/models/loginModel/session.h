#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "models/common/base_model.h"
#include "models/json_fields.h"
#include "models/loginModel/config.h"
#include "models/splash/user.h"

namespace pos {

// Reply of a session start: the session, its receipt settings and its cashiers.
struct Session : BaseModel {
    std::optional<std::int64_t> sessionId;
    std::optional<std::int64_t> loginNumber;
    std::optional<Config> config;
    std::optional<std::vector<User>> users;

    static Session fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const Session&) const = default;
};

}  // namespace pos
