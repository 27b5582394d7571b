/*
 * Converts a country to and from JSON, keeping its tax label untyped.
 */
#include "models/splash/country.h"

namespace pos {

Country Country::fromJson(const Json& json) {
    requireObject(json);
    Country country;
    country.id = optionalWhole(json, "id");
    country.name = optionalText(json, "name");
    // Read as a raw value because false may arrive in place of text; toJson then writes false
    // back, not null.
    country.vatLabel = anyValue(json, "vat_label");
    return country;
}

Json Country::toJson() const {
    Json json = Json::object();
    json["id"] = orNull(id);
    json["name"] = orNull(name);
    json["vat_label"] = vatLabel;
    return json;
}

}  // namespace pos
