#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "models/json_fields.h"

namespace pos {

// A payment method; in an order also one payment line.
struct Payment {
    std::optional<std::int64_t> id;
    std::optional<std::string> name;
    // "cash" marks a cash method.
    std::optional<std::string> type;
    // Decimal text of the amount given in this method.
    std::optional<std::string> amountTendered;
    // Decimal text of the change returned.
    std::optional<std::string> amountReturned;

    static Payment fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const Payment&) const = default;
};

}  // namespace pos
