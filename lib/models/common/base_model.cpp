/*
 * Reads and writes the three head fields; derived replies call both functions first and then
 * handle their own keys, so the head comes first in their output.
 */
#include "models/common/base_model.h"

namespace pos {

BaseModel BaseModel::fromJson(const Json& json) {
    requireObject(json);
    BaseModel baseModel;
    baseModel.message = optionalText(json, "message");
    baseModel.success = optionalTruth(json, "success");
    baseModel.responseCode = optionalWhole(json, "responseCode");
    return baseModel;
}

Json BaseModel::toJson() const {
    Json json = Json::object();
    json["message"] = orNull(message);
    json["success"] = orNull(success);
    json["responseCode"] = orNull(responseCode);
    return json;
}

}  // namespace pos
