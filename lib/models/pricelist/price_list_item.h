/*
 * Holds a price list as an id, a name and its product prices, each of which may be missing.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "models/json_fields.h"
#include "models/pricelist/pricelist_data.h"

namespace pos {

// One price list with its special prices.
struct PriceListItem {
    std::optional<std::int64_t> id;
    std::optional<std::string> name;
    std::optional<std::vector<PricelistData>> data;

    static PriceListItem fromJson(const Json& json);
    Json toJson() const;

    // Order counts: the same prices in a different sequence make two lists unequal.
    bool operator==(const PriceListItem&) const = default;
};

}  // namespace pos
