#pragma once

#include <optional>
#include <string>
#include <vector>

#include "models/json_fields.h"
#include "models/order/line.h"
#include "models/order/payment_ids.h"

namespace pos {

// A placed order: its payments, lines and amounts, as kept, shown and printed.
struct Order {
    std::optional<std::vector<PaymentIds>> paymentIds;
    std::optional<std::vector<PaymentIds>> paymentMethodId;
    std::optional<std::string> paymentName;
    std::optional<std::string> username;
    std::optional<std::vector<Line>> lines;
    std::optional<std::string> id;
    std::optional<std::string> name;
    std::optional<double> amountPaid;
    std::optional<std::string> amountTotal;
    // The customer's id exactly as it came (null when absent).
    Json partnerId;
    std::optional<std::string> creationDate;
    std::optional<double> amountReturn;
    std::optional<std::string> configId;

    static Order fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const Order&) const = default;
};

}  // namespace pos
