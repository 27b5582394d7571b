/*
 * Maps one catalogue page to and from JSON on top of the BaseModel fields.
 */
#include "models/product/product_response.h"

namespace pos {

ProductResponse ProductResponse::fromJson(const Json& json) {
    ProductResponse productResponse;
    static_cast<BaseModel&>(productResponse) = BaseModel::fromJson(json);
    productResponse.products = optionalList<Product>(json, "products");
    // Read from its own key, not from the list's size: a page of 20 products may report 500.
    productResponse.productCount = optionalWhole(json, "product_count");
    return productResponse;
}

Json ProductResponse::toJson() const {
    Json json = BaseModel::toJson();
    json["products"] = listOrNull(products);
    json["product_count"] = orNull(productCount);
    return json;
}

}  // namespace pos
