/*
 * Reads and writes the unit-of-measure reply, joining the list under uom with the BaseModel
 * fields.
 */
#include "models/product/uom_response.h"

namespace pos {

UOMResponse UOMResponse::fromJson(const Json& json) {
    UOMResponse response;
    static_cast<BaseModel&>(response) = BaseModel::fromJson(json);
    response.uom = optionalList<UOMModel>(json, "uom");
    return response;
}

Json UOMResponse::toJson() const {
    // The base keys come first, then this reply's own key joins the same object.
    Json json = BaseModel::toJson();
    json["uom"] = listOrNull(uom);
    return json;
}

}  // namespace pos
