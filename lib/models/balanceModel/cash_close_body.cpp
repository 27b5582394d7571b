/*
 * Builds the closing body, whose "coins" is an object of counts or false.
 */
#include "models/balanceModel/cash_close_body.h"

#include "models/balanceModel/counted_coins.h"

namespace pos {

Json CashCloseBody::toJson() const {
    Json json = Json::object();
    json["coins"] = countedCoins(coins);
    json["amount"] = amount;
    return json;
}

}  // namespace pos
