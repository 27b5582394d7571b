#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "models/balanceModel/available_coin.h"
#include "models/json_fields.h"

namespace pos {

// The counting entry of one payment method at closing.
struct PaymentInput {
    std::optional<double> counted;
    std::optional<double> difference;
    std::optional<std::int64_t> number;
    std::optional<std::vector<AvailableCoin>> availableCoins;

    static PaymentInput fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const PaymentInput&) const = default;
};

}  // namespace pos
