/*
 * Converts the receipt settings to and from JSON as three optional fields.
 */
#include "models/loginModel/config.h"

namespace pos {

Config Config::fromJson(const Json& json) {
    requireObject(json);
    Config config;
    // An absent setting stays distinct from false; the text "true" is not a JSON boolean and
    // throws.
    config.toInvoice = optionalTruth(json, "to_invoice");
    config.receiptHeader = optionalText(json, "receipt_header");
    config.receiptFooter = optionalText(json, "receipt_footer");
    return config;
}

Json Config::toJson() const {
    Json json = Json::object();
    json["to_invoice"] = orNull(toInvoice);
    json["receipt_header"] = orNull(receiptHeader);
    json["receipt_footer"] = orNull(receiptFooter);
    return json;
}

}  // namespace pos
