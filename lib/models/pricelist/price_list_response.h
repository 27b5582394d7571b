/*
 * Declares a reply made of the BaseModel fields plus the downloaded price lists.
 */
#pragma once

#include <optional>
#include <vector>

#include "models/common/base_model.h"
#include "models/json_fields.h"
#include "models/pricelist/price_list_item.h"

namespace pos {

// Reply of the price-list download.
struct PriceListResponse : BaseModel {
    // Having no value is different from holding an empty list, and the two compare unequal.
    std::optional<std::vector<PriceListItem>> pricelists;

    static PriceListResponse fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const PriceListResponse&) const = default;
};

}  // namespace pos
