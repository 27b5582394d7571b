#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "models/json_fields.h"

namespace pos {

// A payment entry of the order-sync request.
struct OrderSyncPayment {
    // Nothing when no amount was typed: sent as the integer 0.
    std::optional<double> amount;
    std::optional<std::int64_t> paymentId;
};

// A line entry of the order-sync request, made from one cart row.
struct OrderSyncLine {
    std::optional<std::string> displayName;
    std::optional<std::string> imageUrl;
    std::optional<std::int64_t> productId;
    std::optional<std::string> priceUnit;
    double priceSubtotal = 0.0;
    double priceSubtotalIncl = 0.0;
    std::int64_t qty = 0;
    // Nothing when the product has no discount: sent as the integer 0.
    std::optional<double> discount;
    double discountAmount = 0.0;
};

// The body that sends one placed order to the server. Its JSON map is also what the stored
// OrderModel is read from.
struct OrderSyncRequest {
    std::int64_t shopId = 0;
    std::int64_t sessionId = 0;
    std::vector<OrderSyncPayment> payments;
    std::vector<OrderSyncLine> lines;
    std::string id;
    std::string name;
    double amountPaid = 0.0;
    double amountDue = 0.0;
    std::optional<std::int64_t> partnerId;
    std::string creationDate;
    std::int64_t userId = 0;
    std::optional<std::int64_t> employeeId;
    std::int64_t pricelistId = 0;

    Json toJson() const;
};

}  // namespace pos
