/*
 * Converts a cashier record to and from JSON for both the start-up and the session reply.
 */
#include "models/splash/user.h"

namespace pos {

User User::fromJson(const Json& json) {
    requireObject(json);
    User user;
    user.id = optionalWhole(json, "id");
    user.name = optionalText(json, "name");
    // Kept as raw JSON, so a PIN sent as the number 1234 is not turned into text.
    user.posSecurityPin = anyValue(json, "pos_security_pin");
    user.agentProfileImage = optionalText(json, "agentProfileImage");
    return user;
}

Json User::toJson() const {
    Json json = Json::object();
    json["id"] = orNull(id);
    json["name"] = orNull(name);
    json["pos_security_pin"] = posSecurityPin;
    json["agentProfileImage"] = orNull(agentProfileImage);
    return json;
}

}  // namespace pos
