/*
 * Converts a session-start reply from JSON and back, layering its own keys over those that
 * BaseModel handles.
 */
#include "models/loginModel/session.h"

namespace pos {

Session Session::fromJson(const Json& json) {
    Session session;
    // Assigns only the base part, so the common reply fields are filled while the session's own
    // members are left for the lines below.
    static_cast<BaseModel&>(session) = BaseModel::fromJson(json);
    session.sessionId = optionalWhole(json, "session_id");
    session.loginNumber = optionalWhole(json, "login_number");
    session.config = optionalRecord<Config>(json, "config");
    session.users = optionalList<User>(json, "users");
    return session;
}

Json Session::toJson() const {
    Json json = BaseModel::toJson();
    json["session_id"] = orNull(sessionId);
    json["login_number"] = orNull(loginNumber);
    json["config"] = recordOrNull(config);
    json["users"] = listOrNull(users);
    return json;
}

}  // namespace pos
