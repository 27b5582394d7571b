#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "models/json_fields.h"

namespace pos {

// One sellable product; also one cart line, whose quantity is `unitCount`.
struct Product {
    std::optional<std::int64_t> id;
    std::optional<std::int64_t> uomId;
    std::int64_t unitCount = 1;
    // Discount of the line in percent, as decimal text.
    std::optional<std::string> discount;
    std::optional<std::string> uomName;
    // Whether it is sold by weight, as the server sends it.
    Json toWeight;
    std::optional<std::string> barcode;
    // The point-of-sale category, as the server sends it.
    Json posCategId;
    std::optional<std::string> imageUrl;
    std::optional<std::string> priceTaxInclusive;
    std::optional<std::string> priceTaxExclusive;
    // Tax rate as a fraction, as decimal text.
    std::optional<std::string> unitTax;
    std::optional<std::string> unitPrice;
    std::optional<std::string> lstPrice;
    std::optional<std::string> displayName;
    std::optional<std::string> defaultCode;

    static Product fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const Product&) const = default;
};

}  // namespace pos
