/*
 * Reads and writes a payment method, along with the tendered and returned amounts it carries when
 * used as a payment line.
 */
#include "models/payment/payment.h"

namespace pos {

Payment Payment::fromJson(const Json& json) {
    // Runs before any field is read, since the reads below look up keys by name.
    requireObject(json);
    Payment payment;
    payment.id = optionalWhole(json, "id");
    payment.name = optionalText(json, "name");
    payment.type = optionalText(json, "type");
    // Both amounts remain decimal text, so no conversion to floating point happens here.
    payment.amountTendered = optionalText(json, "amountTendered");
    payment.amountReturned = optionalText(json, "amountReturned");
    return payment;
}

Json Payment::toJson() const {
    Json json = Json::object();
    json["id"] = orNull(id);
    json["name"] = orNull(name);
    json["type"] = orNull(type);
    json["amountTendered"] = orNull(amountTendered);
    json["amountReturned"] = orNull(amountReturned);
    return json;
}

}  // namespace pos
