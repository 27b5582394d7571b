/*
 * Maps a denomination to and from JSON under the same four keys, which must stay alike in both
 * methods for a record to survive the round trip.
 */
#include "models/balanceModel/available_coin.h"

namespace pos {

AvailableCoin AvailableCoin::fromJson(const Json& json) {
    AvailableCoin coin;
    coin.id = optionalWhole(json, "id");
    coin.value = optionalFloating(json, "value");
    coin.name = optionalText(json, "name");
    // This replaces the member's default of 0 with whatever the read gives.
    coin.initialValue = optionalWhole(json, "initialValue");
    return coin;
}

Json AvailableCoin::toJson() const {
    Json json = Json::object();
    json["id"] = orNull(id);
    json["value"] = orNull(value);
    json["name"] = orNull(name);
    json["initialValue"] = orNull(initialValue);
    return json;
}

}  // namespace pos
