#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "models/json_fields.h"

namespace pos {

// The cash payment method of the session being closed and what the drawer should hold.
struct DefaultCashDetails {
    std::optional<std::string> name;
    std::optional<double> amount;
    std::optional<double> opening;
    std::optional<double> paymentAmount;
    // Carried as received.
    std::optional<std::vector<Json>> moves;
    std::optional<std::int64_t> id;

    static DefaultCashDetails fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const DefaultCashDetails&) const = default;
};

}  // namespace pos
