/*
 * Writes an agent's account fields into a JSON reply and looks up in the database whether the
 * agent may open a given shop.
 */
#include "agent.h"

#include "database.h"

namespace pos::backoffice {

void Agent::writeFields(nlohmann::ordered_json& reply, const std::string& baseUrl) const {
    reply["user_id"] = userId;
    reply["agent_id"] = id;
    reply["agentProfileImage"] = baseUrl + "/images/agents/" + std::to_string(id) + ".png";
    reply["agent_name"] = name;
    reply["agent_email"] = email;
    reply["agent_lang"] = lang;
    reply["agent_timezone"] = timezone;
}

bool Agent::mayOpen(Database& db, std::int64_t shopId) const {
    auto query = db.prepare("SELECT 1 FROM agent_shops WHERE agent_id = ? AND shop_id = ?");
    // One matching row is enough, so the query selects a constant and only step() is looked at.
    return query.bindAll(id, shopId).step();
}

}  // namespace pos::backoffice
