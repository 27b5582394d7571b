/*
 * Converts a parked cart to and from JSON, with the date as its only mandatory field.
 */
#include "models/holdCart/hold_cart_model.h"

namespace pos {

HoldCartModel HoldCartModel::fromJson(const Json& json) {
    HoldCartModel model;
    // Null counts as missing and throws; an empty text passes.
    model.date = require(optionalText(json, "date"), "date");
    model.customer = optionalRecord<Customer>(json, "customer");
    model.products = optionalList<Product>(json, "products");
    model.shopId = optionalWhole(json, "shop_id");
    return model;
}

Json HoldCartModel::toJson() const {
    Json json = Json::object();
    json["date"] = date;
    json["customer"] = recordOrNull(customer);
    json["products"] = listOrNull(products);
    // Left out when absent rather than written as null, unlike customer and products.
    if (shopId) {
        json["shop_id"] = *shopId;
    }
    return json;
}

}  // namespace pos
