#pragma once

#include <cstdint>
#include <optional>

#include "models/json_fields.h"

namespace pos {

// The orders of the session being closed: how many, and their total.
struct OrdersDetails {
    std::optional<std::int64_t> quantity;
    std::optional<double> amount;

    static OrdersDetails fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const OrdersDetails&) const = default;
};

}  // namespace pos
