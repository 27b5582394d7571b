/*
 * Converts a category to and from JSON, with the parent reference passed through untouched.
 */
#include "models/category/category.h"

namespace pos {

Category Category::fromJson(const Json& json) {
    requireObject(json);
    Category category;
    category.id = optionalWhole(json, "id");
    category.name = optionalText(json, "name");
    // Not type-checked, so a list, a number or false all survive; a missing key becomes null.
    category.parentId = anyValue(json, "parent_id");
    category.productCount = optionalWhole(json, "product_count");
    return category;
}

Json Category::toJson() const {
    Json json = Json::object();
    json["id"] = orNull(id);
    json["name"] = orNull(name);
    json["parent_id"] = parentId;
    json["product_count"] = orNull(productCount);
    return json;
}

}  // namespace pos
