/*
 * Collects the counts in one pass: id 3 with 2, id 3 with 5 and id 4 with 0 give {"3": 2}.
 */
#include "models/balanceModel/counted_coins.h"

#include <string>

namespace pos {

Json countedCoins(const std::vector<AvailableCoin>& coins) {
    Json counted = Json::object();
    for (const auto& coin : coins) {
        // An absent count reads as 0 and is skipped, so the dereferences below have a value.
        if (!coin.id || coin.initialValue.value_or(0) <= 0) {
            continue;
        }
        const std::string id = std::to_string(*coin.id);
        if (!counted.contains(id)) {
            counted[id] = *coin.initialValue;
        }
    }
    return counted.empty() ? Json(false) : counted;
}

}  // namespace pos
