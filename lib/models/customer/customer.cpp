/*
 * Converts a customer to and from JSON, using the same keys in both directions so that a written
 * record can be read back. Three references are kept as raw JSON; the other fields are typed and
 * optional. Reading stops at the first field of a wrong type by throwing RecordError, so a
 * half-filled customer is never returned.
 */
#include "models/customer/customer.h"

namespace pos {

Customer Customer::fromJson(const Json& json) {
    requireObject(json);
    Customer customer;
    customer.id = optionalWhole(json, "id");
    customer.name = optionalText(json, "name");
    customer.street = optionalText(json, "street");
    // No type check, so the text "0" and a server value of another type both load.
    customer.stateId = anyValue(json, "state_id");
    customer.city = optionalText(json, "city");
    customer.vat = optionalText(json, "vat");
    customer.countryId = anyValue(json, "country_id");
    // Must be a number when present: a list or false throws here, unlike in the raw references.
    customer.propertyProductPricelist = optionalWhole(json, "property_product_pricelist");
    customer.phone = optionalText(json, "phone");
    customer.zip = optionalText(json, "zip");
    customer.propertyAccountPositionId = anyValue(json, "property_account_position_id");
    customer.email = optionalText(json, "email");
    customer.barcode = optionalText(json, "barcode");
    customer.mobile = optionalText(json, "mobile");
    customer.writeDate = optionalText(json, "write_date");
    customer.syncStatus = optionalText(json, "sync_status");
    return customer;
}

Json Customer::toJson() const {
    Json json = Json::object();
    json["id"] = orNull(id);
    json["name"] = orNull(name);
    json["street"] = orNull(street);
    // Already JSON, and null when the key was missing, so it needs no orNull.
    json["state_id"] = stateId;
    json["city"] = orNull(city);
    json["vat"] = orNull(vat);
    json["country_id"] = countryId;
    json["property_product_pricelist"] = orNull(propertyProductPricelist);
    json["phone"] = orNull(phone);
    json["zip"] = orNull(zip);
    json["property_account_position_id"] = propertyAccountPositionId;
    json["email"] = orNull(email);
    json["barcode"] = orNull(barcode);
    json["mobile"] = orNull(mobile);
    json["write_date"] = orNull(writeDate);
    json["sync_status"] = orNull(syncStatus);
    return json;
}

}  // namespace pos
