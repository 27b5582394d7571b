#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "models/common/base_model.h"
#include "models/json_fields.h"
#include "models/product/product.h"

namespace pos {

// One page of the catalogue download.
struct ProductResponse : BaseModel {
    std::optional<std::vector<Product>> products;
    // Products of the shop over all pages.
    std::optional<std::int64_t> productCount;

    static ProductResponse fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const ProductResponse&) const = default;
};

}  // namespace pos
