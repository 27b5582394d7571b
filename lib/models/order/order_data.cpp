/*
 * Converts one stored order row to and from a flat JSON map.
 */
#include "models/order/order_data.h"

namespace pos {

OrderData OrderData::fromJson(const Json& json) {
    OrderData data;
    data.id = optionalWhole(json, "id");
    data.name = optionalText(json, "name");
    // A whole number of microseconds, unlike the text under the same key in Order; one second past
    // the epoch is 1000000.
    data.creationDate = optionalWhole(json, "creation_date");
    data.status = optionalText(json, "status");
    // Stays unparsed text at this level; turning it into an OrderModel is a separate step.
    data.content = optionalText(json, "content");
    return data;
}

Json OrderData::toJson() const {
    Json json = Json::object();
    json["id"] = orNull(id);
    json["name"] = orNull(name);
    json["creation_date"] = orNull(creationDate);
    json["status"] = orNull(status);
    json["content"] = orNull(content);
    return json;
}

}  // namespace pos
