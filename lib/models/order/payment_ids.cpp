/*
 * Converts one payment amount and its method id to and from the entry shape that OrderSyncRequest
 * writes under both payment keys.
 */
#include "models/order/payment_ids.h"

namespace pos {

PaymentIds PaymentIds::fromJson(const Json& json) {
    PaymentIds payment;
    payment.amount = optionalFloating(json, "amount");
    payment.paymentId = optionalWhole(json, "payment_id");
    return payment;
}

Json PaymentIds::toJson() const {
    Json json = Json::object();
    json["amount"] = orNull(amount);
    json["payment_id"] = orNull(paymentId);
    return json;
}

}  // namespace pos
