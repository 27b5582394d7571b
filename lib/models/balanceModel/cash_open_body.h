#pragma once

#include <string>
#include <vector>

#include "models/balanceModel/available_coin.h"
#include "models/json_fields.h"

namespace pos {

// What the till sends when the cashier has counted the opening balance.
struct CashOpenBody {
    std::vector<AvailableCoin> coins;
    double openingCash = 0.0;
    std::string notes;

    Json toJson() const;
};

}  // namespace pos
