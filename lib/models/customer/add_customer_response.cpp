/*
 * Adds the partner id to the common reply head when reading and writing.
 */
#include "models/customer/add_customer_response.h"

namespace pos {

AddCustomerResponse AddCustomerResponse::fromJson(const Json& json) {
    AddCustomerResponse addCustomerResponse;
    static_cast<BaseModel&>(addCustomerResponse) = BaseModel::fromJson(json);
    // A reply without this key, or with null, still reads successfully and leaves the id absent.
    addCustomerResponse.partnerId = optionalWhole(json, "partner_id");
    return addCustomerResponse;
}

Json AddCustomerResponse::toJson() const {
    Json json = BaseModel::toJson();
    json["partner_id"] = orNull(partnerId);
    return json;
}

}  // namespace pos
