#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "models/json_fields.h"
#include "models/loginModel/currency.h"

namespace pos {

// One shop configuration (till) that the agent may open.
struct POSConfig {
    // Shown as a label on the shop's card when present.
    std::optional<std::string> status;
    std::optional<std::int64_t> id;
    std::optional<std::string> name;
    bool displayButtonNew = false;
    bool displayButtonResume = false;
    bool displayButtonClose = false;
    // The first entry is the shop's currency.
    std::vector<Currency> currency;

    static POSConfig fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const POSConfig&) const = default;
};

}  // namespace pos
