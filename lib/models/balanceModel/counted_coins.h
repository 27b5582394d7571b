#pragma once

#include <vector>

#include "models/balanceModel/available_coin.h"
#include "models/json_fields.h"

namespace pos {

// The "coins" member of the cash bodies: each counted denomination's id, as decimal text, to its
// count, in list order. Only counts above 0 are sent, the first of a repeated id wins, and a
// denomination without an id is left out (the server could not tell which it is). JSON false
// when nothing was counted.
Json countedCoins(const std::vector<AvailableCoin>& coins);

}  // namespace pos
