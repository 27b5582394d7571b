/*
 * Maps the start-up reply to and from JSON, combining the BaseModel fields with countries,
 * cashiers and order settings.
 */
#include "models/splash/splash_response.h"

namespace pos {

SplashResponse SplashResponse::fromJson(const Json& json) {
    SplashResponse splashResponse;
    static_cast<BaseModel&>(splashResponse) = BaseModel::fromJson(json);
    splashResponse.countries = optionalList<Country>(json, "countries");
    // The key is spelled userst here, while Session reads the same User records from users.
    splashResponse.userst = optionalList<User>(json, "userst");
    splashResponse.orderPrefix = optionalText(json, "order_prefix");
    // This spelling is the key in both directions, so it has to change in both methods or in
    // neither.
    splashResponse.sycOrderLimit = optionalWhole(json, "syc_order_limit");
    return splashResponse;
}

Json SplashResponse::toJson() const {
    Json json = BaseModel::toJson();
    json["countries"] = listOrNull(countries);
    json["userst"] = listOrNull(userst);
    json["order_prefix"] = orNull(orderPrefix);
    json["syc_order_limit"] = orNull(sycOrderLimit);
    return json;
}

}  // namespace pos
