/*
 * Layers the category list and count on top of the common reply head, in both directions.
 */
#include "models/category/category_response.h"

namespace pos {

CategoryResponse CategoryResponse::fromJson(const Json& json) {
    CategoryResponse categoryResponse;
    // Assigns only the base part of the object; the reply's own fields follow.
    static_cast<BaseModel&>(categoryResponse) = BaseModel::fromJson(json);
    categoryResponse.categoryCount = optionalWhole(json, "category_count");
    categoryResponse.posCategories = optionalList<Category>(json, "pos_categories");
    return categoryResponse;
}

Json CategoryResponse::toJson() const {
    // The qualifier matters: a plain toJson() here would call itself without end.
    Json json = BaseModel::toJson();
    json["category_count"] = orNull(categoryCount);
    json["pos_categories"] = listOrNull(posCategories);
    return json;
}

}  // namespace pos
