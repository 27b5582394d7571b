/*
 * Maps five optional fields to and from a JSON object, accepting a record with any of them
 * missing. A wrong JSON type, such as a number under "name", throws RecordError and no partial
 * record is returned.
 */
#include "models/balanceModel/other_payment_method.h"

namespace pos {

OtherPaymentMethod OtherPaymentMethod::fromJson(const Json& json) {
    OtherPaymentMethod method;
    method.name = optionalText(json, "name");
    method.amount = optionalFloating(json, "amount");
    method.number = optionalWhole(json, "number");
    method.id = optionalWhole(json, "id");
    method.type = optionalText(json, "type");
    return method;
}

Json OtherPaymentMethod::toJson() const {
    Json json = Json::object();
    json["name"] = orNull(name);
    json["amount"] = orNull(amount);
    json["number"] = orNull(number);
    json["id"] = orNull(id);
    json["type"] = orNull(type);
    return json;
}

}  // namespace pos
