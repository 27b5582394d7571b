/*
 * Adds a count and a list of categories to the common reply head.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "models/category/category.h"
#include "models/common/base_model.h"
#include "models/json_fields.h"

namespace pos {

// One page of the category download.
struct CategoryResponse : BaseModel {
    std::optional<std::int64_t> categoryCount;
    std::optional<std::vector<Category>> posCategories;

    static CategoryResponse fromJson(const Json& json);
    // Hides the base version and is not virtual: called through a BaseModel reference, it writes
    // only the head's fields.
    Json toJson() const;

    bool operator==(const CategoryResponse&) const = default;
};

}  // namespace pos
