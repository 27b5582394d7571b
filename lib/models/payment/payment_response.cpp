/*
 * Maps the payment-method reply to and from JSON, adding the payments list to what BaseModel
 * handles.
 */
#include "models/payment/payment_response.h"

namespace pos {

PaymentResponse PaymentResponse::fromJson(const Json& json) {
    PaymentResponse paymentResponse;
    static_cast<BaseModel&>(paymentResponse) = BaseModel::fromJson(json);
    paymentResponse.payments = optionalList<Payment>(json, "payments");
    return paymentResponse;
}

Json PaymentResponse::toJson() const {
    // Starts from the base object so that the common reply keys stay beside the list.
    Json json = BaseModel::toJson();
    json["payments"] = listOrNull(payments);
    return json;
}

}  // namespace pos
