#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "models/json_fields.h"

namespace pos {

// A payment method other than cash, with the amount expected for it at closing.
struct OtherPaymentMethod {
    std::optional<std::string> name;
    std::optional<double> amount;
    std::optional<std::int64_t> number;
    std::optional<std::int64_t> id;
    std::optional<std::string> type;

    static OtherPaymentMethod fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const OtherPaymentMethod&) const = default;
};

}  // namespace pos
