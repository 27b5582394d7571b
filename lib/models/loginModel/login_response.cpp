/*
 * Converts the shop-list reply to and from JSON. The common head is handled by BaseModel, the
 * agent's details are flat optional fields, and each shop goes through POSConfig's reader and
 * writer.
 */
#include "models/loginModel/login_response.h"

namespace pos {

LoginResponse LoginResponse::fromJson(const Json& json) {
    LoginResponse loginResponse;
    static_cast<BaseModel&>(loginResponse) = BaseModel::fromJson(json);
    loginResponse.userId = optionalWhole(json, "user_id");
    loginResponse.agentId = optionalWhole(json, "agent_id");
    // This key is camelCase, unlike the agent keys around it; reader and writer must keep the same
    // spelling.
    loginResponse.agentProfileImage = optionalText(json, "agentProfileImage");
    loginResponse.agentName = optionalText(json, "agent_name");
    loginResponse.agentEmail = optionalText(json, "agent_email");
    loginResponse.agentLang = optionalText(json, "agent_lang");
    loginResponse.agentTimezone = optionalText(json, "agent_timezone");
    // A shop that lacks a required key fails the whole reply, with a path such as
    // "pos_config[0].currency".
    loginResponse.posConfig = optionalList<POSConfig>(json, "pos_config");
    return loginResponse;
}

Json LoginResponse::toJson() const {
    Json json = BaseModel::toJson();
    json["user_id"] = orNull(userId);
    json["agent_id"] = orNull(agentId);
    json["agentProfileImage"] = orNull(agentProfileImage);
    json["agent_name"] = orNull(agentName);
    json["agent_email"] = orNull(agentEmail);
    json["agent_lang"] = orNull(agentLang);
    json["agent_timezone"] = orNull(agentTimezone);
    json["pos_config"] = listOrNull(posConfig);
    return json;
}

}  // namespace pos
