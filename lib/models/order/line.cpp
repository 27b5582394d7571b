/*
 * Reads and writes one order line field by field. Both methods must agree on the key and kind of
 * each member, since a line is stored as JSON and read back later.
 */
#include "models/order/line.h"

namespace pos {

Line Line::fromJson(const Json& json) {
    Line line;
    line.displayName = optionalText(json, "display_name");
    line.imageUrl = optionalText(json, "image_url");
    line.productId = optionalWhole(json, "product_id");
    line.priceUnit = optionalText(json, "price_unit");
    line.priceSubtotal = optionalFloating(json, "price_subtotal");
    line.priceSubtotalIncl = optionalFloating(json, "price_subtotal_incl");
    line.qty = optionalWhole(json, "qty");
    line.discount = optionalFloating(json, "discount");
    // Unlike its neighbours this key is camelCase; OrderSyncRequest writes the same spelling, so
    // renaming it here alone would lose the amount.
    line.discountAmount = optionalFloating(json, "discountAmount");
    line.id = optionalText(json, "id");
    return line;
}

Json Line::toJson() const {
    // Each key is written even when its member is empty, so the object has the same ten keys for
    // any line.
    Json json = Json::object();
    json["display_name"] = orNull(displayName);
    json["image_url"] = orNull(imageUrl);
    json["product_id"] = orNull(productId);
    json["price_unit"] = orNull(priceUnit);
    json["price_subtotal"] = orNull(priceSubtotal);
    json["price_subtotal_incl"] = orNull(priceSubtotalIncl);
    json["qty"] = orNull(qty);
    json["discount"] = orNull(discount);
    json["discountAmount"] = orNull(discountAmount);
    json["id"] = orNull(id);
    return json;
}

}  // namespace pos
