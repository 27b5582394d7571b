/*
 * Declares a unit of measure as an optional id and name, with JSON conversion and comparison.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "models/json_fields.h"

namespace pos {

// A unit of measure.
struct UOMModel {
    std::optional<std::int64_t> id;
    std::optional<std::string> name;

    static UOMModel fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const UOMModel&) const = default;
};

}  // namespace pos
