/*
 * Decides whether a sale may be placed, testing the payment lines, the amount and the customer in
 * turn and returning at the first test that fails.
 */
#include "flows/paymentSelection/payment_check.h"

#include <cmath>

namespace pos {
namespace {

// Far below a cent, far above the error of summing a few amounts.
constexpr double kTolerance = 1e-6;

// To the nearest cent: a due of 19.996 becomes 20.00, and 19.994 becomes 19.99.
double toCents(double amount) {
    return std::round(amount * 100) / 100;
}

}  // namespace

PaymentCheck PaymentCheck::check(const PaymentProvider& payments, double due,
                                 const std::optional<Customer>& customer, const MoneyLimit& limit) {
    if (payments.selectedList().empty()) {
        return {Outcome::noPaymentLine, nullptr};
    }
    if (auto line = payments.invalidTenderedLine()) {
        return {Outcome::notAnAmount, line};
    }
    for (const auto& line : payments.selectedList()) {
        // Amounts are read only here, after the test above has ruled out texts that are not
        // amounts.
        if (!limit.allows(PaymentProvider::tendered(*line))) {
            return {Outcome::tooLarge, line};
        }
    }
    // Lines of 0.1 and 0.7 sum to 0.7999999999999999; the tolerance lets them pay 0.80.
    if (payments.getTotalAmountPaidByCustomer() + kTolerance < toCents(due)) {
        return {Outcome::tooLittle, nullptr};
    }
    if (!customer) {
        return {Outcome::noCustomer, nullptr};
    }
    return {};
}

}  // namespace pos
