#pragma once

#include <optional>

#include "helper/money_limit.h"
#include "models/customer/customer.h"
#include "providers/payment_provider.h"

namespace pos {

// Whether the sale may be placed as the payment screen shows it, and if not, why.
struct PaymentCheck {
    enum class Outcome {
        ok,
        noPaymentLine,  // no method ticked
        notAnAmount,    // a tendered text that is not an amount (`line` names it)
        tooLarge,       // a tendered amount over the limit (`line` names it)
        tooLittle,      // less tendered than due
        noCustomer,     // the sale shows no customer
    };

    Outcome outcome = Outcome::ok;
    PaymentProvider::Line line;

    // Checked in this order: lines, their texts, the amount, the customer. The amount due is
    // taken as the cashier sees it, to the cent, so paying exactly what the screen asks for
    // always passes whatever the binary sums of the cart and the lines come to.
    static PaymentCheck check(const PaymentProvider& payments, double due,
                              const std::optional<Customer>& customer, const MoneyLimit& limit);
};

}  // namespace pos
