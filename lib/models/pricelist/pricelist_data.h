#pragma once

#include <cstdint>
#include <optional>

#include "models/json_fields.h"

namespace pos {

// The price of one product in a price list.
struct PricelistData {
    std::optional<std::int64_t> productId;
    std::optional<double> price;

    static PricelistData fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const PricelistData&) const = default;
};

}  // namespace pos
