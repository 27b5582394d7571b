/*
 * Adds the price lists to the common reply fields when reading and writing a price-list reply.
 */
#include "models/pricelist/price_list_response.h"

namespace pos {

PriceListResponse PriceListResponse::fromJson(const Json& json) {
    PriceListResponse priceListResponse;
    // Only the BaseModel part is overwritten; the list itself is filled by the next line.
    static_cast<BaseModel&>(priceListResponse) = BaseModel::fromJson(json);
    priceListResponse.pricelists = optionalList<PriceListItem>(json, "pricelists");
    return priceListResponse;
}

Json PriceListResponse::toJson() const {
    Json json = BaseModel::toJson();
    json["pricelists"] = listOrNull(pricelists);
    return json;
}

}  // namespace pos
