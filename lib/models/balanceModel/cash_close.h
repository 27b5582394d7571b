#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "models/balanceModel/default_cash_details.h"
#include "models/balanceModel/orders_details.h"
#include "models/balanceModel/other_payment_method.h"
#include "models/balanceModel/payment_input.h"
#include "models/json_fields.h"
#include "models/loginModel/login_response.h"

namespace pos {

// What the server says about closing a session: its takings per payment method
// and what the drawer should hold.
struct CashClose : LoginResponse {
    // Counting entries by key, in the server's order; the closing screen uses the
    // first.
    std::optional<std::vector<std::pair<std::string, PaymentInput>>> paymentInput;
    std::optional<OrdersDetails> ordersDetails;
    std::optional<double> paymentsAmount;
    std::optional<double> payLaterAmount;
    std::optional<std::string> openingNotes;
    std::optional<DefaultCashDetails> defaultCashDetails;
    std::optional<std::vector<OtherPaymentMethod>> otherPaymentMethods;
    std::optional<bool> isManager;
    // Carried as received (a number or false).
    Json amountAuthorizedDiff;

    static CashClose fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const CashClose&) const = default;
};

}  // namespace pos
