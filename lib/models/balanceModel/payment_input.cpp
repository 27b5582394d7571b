/*
 * Converts one counting entry between JSON and optional fields, handing the nested coins to
 * AvailableCoin's own reader and writer.
 */
#include "models/balanceModel/payment_input.h"

namespace pos {

PaymentInput PaymentInput::fromJson(const Json& json) {
    PaymentInput input;
    input.counted = optionalFloating(json, "counted");
    input.difference = optionalFloating(json, "difference");
    input.number = optionalWhole(json, "number");
    // A RecordError inside a coin is rethrown with its place in the list, for example
    // "available_coins[1]" ahead of the coin's own key.
    input.availableCoins = optionalList<AvailableCoin>(json, "available_coins");
    return input;
}

Json PaymentInput::toJson() const {
    Json json = Json::object();
    json["counted"] = orNull(counted);
    json["difference"] = orNull(difference);
    json["number"] = orNull(number);
    json["available_coins"] = listOrNull(availableCoins);
    return json;
}

}  // namespace pos
