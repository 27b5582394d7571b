/*
 * Reads and writes the envelope around a list of orders, leaving each order and the customer to
 * their own types.
 */
#include "models/order/order_model.h"

namespace pos {

OrderModel OrderModel::fromJson(const Json& json) {
    OrderModel model;
    // Text, because the order-sync request writes the shop id that way: shop 3 becomes "3".
    model.configId = optionalText(json, "config_id");
    model.sessionId = optionalWhole(json, "session_id");
    model.orders = optionalList<Order>(json, "orders");
    // OrderSyncRequest writes neither this key nor sync_status, so a model read straight from a
    // request gets no value for either.
    model.customer = optionalRecord<Customer>(json, "customer");
    model.syncStatus = optionalText(json, "sync_status");
    return model;
}

Json OrderModel::toJson() const {
    Json json = Json::object();
    json["config_id"] = orNull(configId);
    json["session_id"] = orNull(sessionId);
    json["orders"] = listOrNull(orders);
    json["customer"] = recordOrNull(customer);
    json["sync_status"] = orNull(syncStatus);
    return json;
}

}  // namespace pos
