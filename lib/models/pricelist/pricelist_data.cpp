/*
 * Converts a product id and its price to and from JSON.
 */
#include "models/pricelist/pricelist_data.h"

namespace pos {

PricelistData PricelistData::fromJson(const Json& json) {
    requireObject(json);
    PricelistData pricelistData;
    // The key is camelCase here, whereas an order line uses product_id for its product.
    pricelistData.productId = optionalWhole(json, "productId");
    pricelistData.price = optionalFloating(json, "price");
    return pricelistData;
}

Json PricelistData::toJson() const {
    Json json = Json::object();
    json["productId"] = orNull(productId);
    json["price"] = orNull(price);
    return json;
}

}  // namespace pos
