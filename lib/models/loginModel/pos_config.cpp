/*
 * Converts one shop configuration to and from JSON. Status, id and name may be absent, but the
 * three button flags and the currency list must be present, so they are stored as plain values.
 */
#include "models/loginModel/pos_config.h"

namespace pos {

POSConfig POSConfig::fromJson(const Json& json) {
    requireObject(json);
    POSConfig config;
    config.status = optionalText(json, "status");
    config.id = optionalWhole(json, "id");
    config.name = optionalText(json, "name");
    // require tests whether the key had a value, not the flag itself: false is accepted, while a
    // missing key or null throws.
    config.displayButtonNew =
        require(optionalTruth(json, "display_button_new"), "display_button_new");
    config.displayButtonResume =
        require(optionalTruth(json, "display_button_resume"), "display_button_resume");
    config.displayButtonClose =
        require(optionalTruth(json, "display_button_close"), "display_button_close");
    // An empty list satisfies require, so code using the currency must not assume a first element.
    config.currency = require(optionalList<Currency>(json, "currency"), "currency");
    return config;
}

Json POSConfig::toJson() const {
    Json json = Json::object();
    json["status"] = orNull(status);
    json["id"] = orNull(id);
    json["name"] = orNull(name);
    json["display_button_new"] = displayButtonNew;
    json["display_button_resume"] = displayButtonResume;
    json["display_button_close"] = displayButtonClose;
    json["currency"] = listToJson(currency);
    return json;
}

}  // namespace pos
