#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "models/json_fields.h"

namespace pos {

// A country a customer may live in.
struct Country {
    std::optional<std::int64_t> id;
    std::optional<std::string> name;
    // Label of the tax number; the server may send a non-text value such as false.
    Json vatLabel;

    static Country fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const Country&) const = default;
};

}  // namespace pos
