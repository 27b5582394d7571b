/*
 * Converts the order count and total between JSON and optional fields; a quantity of 3.9 reads as
 * 3 because optionalWhole cuts toward zero.
 */
#include "models/balanceModel/orders_details.h"

namespace pos {

OrdersDetails OrdersDetails::fromJson(const Json& json) {
    OrdersDetails details;
    details.quantity = optionalWhole(json, "quantity");
    details.amount = optionalFloating(json, "amount");
    return details;
}

Json OrdersDetails::toJson() const {
    Json json = Json::object();
    json["quantity"] = orNull(quantity);
    json["amount"] = orNull(amount);
    return json;
}

}  // namespace pos
