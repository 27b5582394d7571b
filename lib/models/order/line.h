#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "models/json_fields.h"

namespace pos {

// One line of a placed order, as sent to the server and kept with the stored order.
struct Line {
    std::optional<std::string> displayName;
    std::optional<std::string> imageUrl;
    std::optional<std::int64_t> productId;
    std::optional<std::string> priceUnit;
    std::optional<double> priceSubtotal;
    std::optional<double> priceSubtotalIncl;
    std::optional<std::int64_t> qty;
    std::optional<double> discount;
    std::optional<double> discountAmount;
    std::optional<std::string> id;

    static Line fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const Line&) const = default;
};

}  // namespace pos
