#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "models/customer/customer.h"
#include "models/json_fields.h"
#include "models/order/order.h"

namespace pos {

// The envelope of a placed order: what is stored as an order's content and sent
// again when it was not accepted. Read from the order-sync request it keeps
// only its own keys.
struct OrderModel {
    std::optional<std::string> configId;
    std::optional<std::int64_t> sessionId;
    std::optional<std::vector<Order>> orders;
    std::optional<Customer> customer;
    std::optional<std::string> syncStatus;

    static OrderModel fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const OrderModel&) const = default;
};

}  // namespace pos
