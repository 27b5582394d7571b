#pragma once

#include <vector>

#include "models/balanceModel/available_coin.h"
#include "models/json_fields.h"

namespace pos {

// What the till sends when the cashier has counted the drawer at closing.
struct CashCloseBody {
    std::vector<AvailableCoin> coins;
    double amount = 0.0;

    Json toJson() const;
};

}  // namespace pos
