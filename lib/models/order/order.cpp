/*
 * Maps a placed order to and from JSON, leaving each payment and line to PaymentIds and Line. It
 * reads the order entry that OrderSyncRequest builds, but keys with no member here, such as
 * to_invoice, employee_id and pricelistId, are dropped.
 */
#include "models/order/order.h"

namespace pos {

Order Order::fromJson(const Json& json) {
    Order order;
    order.paymentIds = optionalList<PaymentIds>(json, "payment_ids");
    // Shares its type with payment_ids because the order-sync request sends the same payment list
    // under both keys.
    order.paymentMethodId = optionalList<PaymentIds>(json, "payment_method_id");
    order.paymentName = optionalText(json, "paymentName");
    order.username = optionalText(json, "username");
    order.lines = optionalList<Line>(json, "lines");
    order.id = optionalText(json, "id");
    order.name = optionalText(json, "name");
    order.amountPaid = optionalFloating(json, "amount_paid");
    // The total is text while the paid and returned amounts are numbers, matching the types the
    // order-sync request writes.
    order.amountTotal = optionalText(json, "amount_total");
    order.partnerId = anyValue(json, "partner_id");
    order.creationDate = optionalText(json, "creation_date");
    order.amountReturn = optionalFloating(json, "amount_return");
    order.configId = optionalText(json, "config_id");
    return order;
}

Json Order::toJson() const {
    Json json = Json::object();
    json["payment_ids"] = listOrNull(paymentIds);
    json["payment_method_id"] = listOrNull(paymentMethodId);
    json["paymentName"] = orNull(paymentName);
    json["username"] = orNull(username);
    json["lines"] = listOrNull(lines);
    json["id"] = orNull(id);
    json["name"] = orNull(name);
    json["amount_paid"] = orNull(amountPaid);
    json["amount_total"] = orNull(amountTotal);
    // Copied without orNull because the member is already a JSON value that can itself hold null.
    json["partner_id"] = partnerId;
    json["creation_date"] = orNull(creationDate);
    json["amount_return"] = orNull(amountReturn);
    json["config_id"] = orNull(configId);
    return json;
}

}  // namespace pos
