/*
 * Declares a reply that extends the common BaseModel fields with a list of payment methods.
 */
#pragma once

#include <optional>
#include <vector>

#include "models/common/base_model.h"
#include "models/json_fields.h"
#include "models/payment/payment.h"

namespace pos {

// Reply of the payment-method list.
struct PaymentResponse : BaseModel {
    std::optional<std::vector<Payment>> payments;

    static PaymentResponse fromJson(const Json& json);
    Json toJson() const;

    // The defaulted comparison covers the BaseModel part as well as the list.
    bool operator==(const PaymentResponse&) const = default;
};

}  // namespace pos
