#pragma once

#include <cstdint>
#include <optional>

#include "models/json_fields.h"

namespace pos {

// One payment of a placed order: what was tendered with which payment method.
struct PaymentIds {
    std::optional<double> amount;
    std::optional<std::int64_t> paymentId;

    static PaymentIds fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const PaymentIds&) const = default;
};

}  // namespace pos
