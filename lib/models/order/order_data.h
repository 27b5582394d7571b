#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "models/json_fields.h"

namespace pos {

// One row of the local orders table; `content` is the JSON text of the order's OrderModel.
struct OrderData {
    std::optional<std::int64_t> id;
    std::optional<std::string> name;
    // The order's moment in microseconds since 1970-01-01 00:00 UTC.
    std::optional<std::int64_t> creationDate;
    std::optional<std::string> status;
    std::optional<std::string> content;

    static OrderData fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const OrderData&) const = default;
};

}  // namespace pos
