#pragma once

#include <optional>
#include <string>
#include <vector>

#include "models/balanceModel/available_coin.h"
#include "models/json_fields.h"
#include "models/loginModel/login_response.h"

namespace pos {

// What the server says about opening a session: whether an opening balance is
// to be counted
// ("success") and the denominations to count.
struct CashOpen : LoginResponse {
    std::optional<double> openingCash;
    std::optional<std::string> notes;
    std::optional<std::vector<AvailableCoin>> availableCoins;

    static CashOpen fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const CashOpen&) const = default;
};

}  // namespace pos
