/*
 * Words the refusal of a too large amount, with the limit shown in the session's currency.
 */
#include "helper/money_limit.h"

#include "helper/number_format.h"
#include "helper/session_currency.h"

namespace pos {

std::string MoneyLimit::refusal() const {
    return "Amounts above " + SessionCurrency::amountText(twoDecimals(largest_)) +
           " are not taken: check the digits.";
}

}  // namespace pos
