/*
 * Converts a unit of measure to and from a JSON object with an id and a name.
 */
#include "models/product/uom_model.h"

namespace pos {

UOMModel UOMModel::fromJson(const Json& json) {
    requireObject(json);
    UOMModel uom;
    uom.id = optionalWhole(json, "id");
    uom.name = optionalText(json, "name");
    return uom;
}

Json UOMModel::toJson() const {
    Json json = Json::object();
    json["id"] = orNull(id);
    json["name"] = orNull(name);
    return json;
}

}  // namespace pos
