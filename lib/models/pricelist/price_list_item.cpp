/*
 * Converts one price list to and from JSON, with PricelistData handling each entry under data.
 */
#include "models/pricelist/price_list_item.h"

namespace pos {

PriceListItem PriceListItem::fromJson(const Json& json) {
    // The shape check comes first, before any key is looked up in the value.
    requireObject(json);
    PriceListItem priceListItem;
    priceListItem.id = optionalWhole(json, "id");
    priceListItem.name = optionalText(json, "name");
    priceListItem.data = optionalList<PricelistData>(json, "data");
    return priceListItem;
}

Json PriceListItem::toJson() const {
    Json json = Json::object();
    json["id"] = orNull(id);
    json["name"] = orNull(name);
    json["data"] = listOrNull(data);
    return json;
}

}  // namespace pos
