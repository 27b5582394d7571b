#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "models/json_fields.h"

namespace pos {

// The currency of a shop configuration.
struct Currency {
    std::optional<std::int64_t> id;
    std::optional<std::string> symbol;
    // "before" puts the symbol before the amount, anything else after it.
    std::optional<std::string> position;
    std::optional<std::int64_t> decimalPlaces;

    static Currency fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const Currency&) const = default;
};

}  // namespace pos
