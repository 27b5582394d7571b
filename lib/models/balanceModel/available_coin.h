#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "models/json_fields.h"

namespace pos {

// A coin or bill denomination to count in the drawer, with the cashier's count.
struct AvailableCoin {
    std::optional<std::int64_t> id;
    std::optional<double> value;
    std::optional<std::string> name;
    // The counted quantity; the screens keep the cashier's count here.
    std::optional<std::int64_t> initialValue = 0;

    static AvailableCoin fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const AvailableCoin&) const = default;
};

}  // namespace pos
