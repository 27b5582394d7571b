/*
 * Reads and writes one page of customers together with the common reply head.
 */
#include "models/customer/customer_response.h"

namespace pos {

CustomerResponse CustomerResponse::fromJson(const Json& json) {
    CustomerResponse customerResponse;
    static_cast<BaseModel&>(customerResponse) = BaseModel::fromJson(json);
    // One unreadable customer fails the whole page, and the error names its index, as in
    // "customers[4].id".
    customerResponse.customers = optionalList<Customer>(json, "customers");
    customerResponse.customerCount = optionalWhole(json, "customer_count");
    return customerResponse;
}

Json CustomerResponse::toJson() const {
    Json json = BaseModel::toJson();
    json["customers"] = listOrNull(customers);
    json["customer_count"] = orNull(customerCount);
    return json;
}

}  // namespace pos
