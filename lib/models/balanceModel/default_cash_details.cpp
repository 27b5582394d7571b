/*
 * Reads and writes the cash record through the shared optional-field helpers, so a missing key and
 * a null both become an absent field, which is written back as null.
 */
#include "models/balanceModel/default_cash_details.h"

namespace pos {

DefaultCashDetails DefaultCashDetails::fromJson(const Json& json) {
    DefaultCashDetails details;
    details.name = optionalText(json, "name");
    details.amount = optionalFloating(json, "amount");
    details.opening = optionalFloating(json, "opening");
    details.paymentAmount = optionalFloating(json, "payment_amount");
    // The entries stay raw JSON with no record reader of their own, so the list check that
    // optionalList makes for records is done by hand here. An empty list stays distinct from an
    // absent one.
    const Json moves = anyValue(json, "moves");
    if (!moves.is_null()) {
        if (!moves.is_array()) {
            throw RecordError("moves", std::string("expected a list, got ") + moves.type_name());
        }
        details.moves = moves.get<std::vector<Json>>();
    }
    details.id = optionalWhole(json, "id");
    return details;
}

Json DefaultCashDetails::toJson() const {
    Json json = Json::object();
    json["name"] = orNull(name);
    json["amount"] = orNull(amount);
    json["opening"] = orNull(opening);
    json["payment_amount"] = orNull(paymentAmount);
    json["moves"] = moves ? Json(*moves) : Json();
    json["id"] = orNull(id);
    return json;
}

}  // namespace pos
