/*
 * Converts a product between its struct and JSON, for the catalogue as well as for cart lines.
 * Prices, discount and tax stay decimal text in both directions, while the weight flag and the
 * category pass through as raw JSON. The quantity alone gets a fallback when read, so it is
 * written as a plain number and never as null.
 */
#include "models/product/product.h"

namespace pos {

Product Product::fromJson(const Json& json) {
    requireObject(json);
    Product product;
    product.id = optionalWhole(json, "id");
    product.uomId = optionalWhole(json, "uom_id");
    // A product without a quantity counts as one unit; a quantity that is present is kept, so 3
    // stays 3 and 0 stays 0.
    product.unitCount = optionalWhole(json, "unit_count").value_or(1);
    product.discount = optionalText(json, "discount");
    product.uomName = optionalText(json, "uom_name");
    product.toWeight = anyValue(json, "to_weight");
    product.barcode = optionalText(json, "barcode");
    product.posCategId = anyValue(json, "pos_categ_id");
    product.imageUrl = optionalText(json, "image_url");
    product.priceTaxInclusive = optionalText(json, "price_tax_inclusive");
    product.priceTaxExclusive = optionalText(json, "price_tax_exclusive");
    // Spelled in camelCase, unlike the other keys of a product, and must match the spelling in
    // toJson.
    product.unitTax = optionalText(json, "unitTax");
    product.unitPrice = optionalText(json, "unit_price");
    product.lstPrice = optionalText(json, "lst_price");
    product.displayName = optionalText(json, "display_name");
    product.defaultCode = optionalText(json, "default_code");
    return product;
}

Json Product::toJson() const {
    Json json = Json::object();
    json["id"] = orNull(id);
    json["uom_id"] = orNull(uomId);
    json["unit_count"] = unitCount;
    json["discount"] = orNull(discount);
    json["uom_name"] = orNull(uomName);
    // Raw JSON is written back without orNull, keeping whatever kind of value it holds.
    json["to_weight"] = toWeight;
    json["barcode"] = orNull(barcode);
    json["pos_categ_id"] = posCategId;
    json["image_url"] = orNull(imageUrl);
    json["price_tax_inclusive"] = orNull(priceTaxInclusive);
    json["price_tax_exclusive"] = orNull(priceTaxExclusive);
    json["unitTax"] = orNull(unitTax);
    json["unit_price"] = orNull(unitPrice);
    json["lst_price"] = orNull(lstPrice);
    json["display_name"] = orNull(displayName);
    json["default_code"] = orNull(defaultCode);
    return json;
}

}  // namespace pos
