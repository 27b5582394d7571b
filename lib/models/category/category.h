#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "models/json_fields.h"

namespace pos {

// A point-of-sale product category.
struct Category {
    std::optional<std::int64_t> id;
    std::optional<std::string> name;
    // The parent category, as the server sends it.
    Json parentId;
    std::optional<std::int64_t> productCount;

    static Category fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const Category&) const = default;
};

}  // namespace pos
