/*
 * Converts a currency to and from JSON, one optional field per key.
 */
#include "models/loginModel/currency.h"

namespace pos {

Currency Currency::fromJson(const Json& json) {
    requireObject(json);
    Currency currency;
    currency.id = optionalWhole(json, "id");
    currency.symbol = optionalText(json, "symbol");
    // Any text is accepted and kept; it is not compared with "before" here.
    currency.position = optionalText(json, "position");
    // 2.0 reads as 2, and no range is checked beyond 64 bits.
    currency.decimalPlaces = optionalWhole(json, "decimal_places");
    return currency;
}

Json Currency::toJson() const {
    Json json = Json::object();
    json["id"] = orNull(id);
    json["symbol"] = orNull(symbol);
    json["position"] = orNull(position);
    json["decimal_places"] = orNull(decimalPlaces);
    return json;
}

}  // namespace pos
