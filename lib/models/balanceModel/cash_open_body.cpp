/*
 * Builds the opening body; its amount goes under "openingcash", all lower case, unlike the
 * "openingCash" of CashOpen.
 */
#include "models/balanceModel/cash_open_body.h"

#include "models/balanceModel/counted_coins.h"

namespace pos {

Json CashOpenBody::toJson() const {
    Json json = Json::object();
    json["coins"] = countedCoins(coins);
    json["openingcash"] = openingCash;
    json["notes"] = notes;
    return json;
}

}  // namespace pos
