/*
 * Reads and writes the opening record, with the LoginResponse members and its own in one JSON
 * object and the base part handled first.
 */
#include "models/balanceModel/cash_open.h"

namespace pos {

CashOpen CashOpen::fromJson(const Json& json) {
    CashOpen cashOpen;
    static_cast<LoginResponse&>(cashOpen) = LoginResponse::fromJson(json);
    cashOpen.openingCash = optionalFloating(json, "openingCash");
    cashOpen.notes = optionalText(json, "notes");
    cashOpen.availableCoins = optionalList<AvailableCoin>(json, "available_coins");
    return cashOpen;
}

Json CashOpen::toJson() const {
    // Named through the base, since an unqualified call would recurse.
    Json json = LoginResponse::toJson();
    json["openingCash"] = orNull(openingCash);
    json["notes"] = orNull(notes);
    json["available_coins"] = listOrNull(availableCoins);
    return json;
}

}  // namespace pos
