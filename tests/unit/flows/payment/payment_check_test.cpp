/*
 * Feeds typed amounts through PaymentProvider into PaymentCheck::check and compares its verdict
 * with a table. Every row builds a fresh provider with one ticked method per text, so no row
 * inherits amounts from the one before. Rows that break two rules at once fix the precedence: a
 * text that is no amount wins over too little and over too large, and too little wins over a
 * missing customer. For a bad or too large amount the check must also hand back the offending
 * line.
 */
#include "flows/paymentSelection/payment_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "payment_method.h"

namespace pos {
namespace {

using Outcome = PaymentCheck::Outcome;

// The rows vary whether a customer is present, not who it is, so one fixed record serves them all.
Customer ann() {
    Customer customer;
    customer.id = 4;
    customer.name = "Ann Lee";
    return customer;
}

// Two rows bound the comparison with the due. 0.1 * 3 is slightly more than 0.30 in binary, so a
// bare comparison of doubles would refuse a customer who pays what is shown. 59.995 for 60 is
// still too little, so any allowance must stay below half a cent.
TEST(PaymentCheck, RefusesInOrderLinesTextsAmountCustomer) {
    const struct {
        const char* what;
        std::vector<const char*> typed;  // one ticked method each
        double due;
        bool customer;
        Outcome expected;
        int named;  // the line named by notAnAmount or tooLarge
    } cases[] = {
        {"nothing ticked", {}, 60, true, Outcome::noPaymentLine, -1},
        {"30 + 30 for 60", {"30", "30"}, 60, true, Outcome::ok, -1},
        {"30 + 29.99 for 60", {"30", "29.99"}, 60, true, Outcome::tooLittle, -1},
        {"100 cash for 60", {"100"}, 60, true, Outcome::ok, -1},
        {"an untouched line counts 0", {"60", ""}, 60, true, Outcome::ok, -1},
        {"comma as point", {"59,5", "0,5"}, 60, true, Outcome::ok, -1},
        {"exactly the due as shown", {"0.30"}, 0.1 * 3, true, Outcome::ok, -1},
        {"half a cent short", {"59.995"}, 60, true, Outcome::tooLittle, -1},
        {"not a number names its line", {"60", "12a"}, 60, true, Outcome::notAnAmount, 1},
        {"a negative is not an amount", {"100", "-40"}, 60, true, Outcome::notAnAmount, 1},
        {"nor infinity", {"1e999"}, 60, true, Outcome::notAnAmount, 0},
        {"nor inf", {"inf"}, 60, true, Outcome::notAnAmount, 0},
        {"nor nan", {"nan"}, 60, true, Outcome::notAnAmount, 0},
        {"a bad text before too little", {"1", "x"}, 60, true, Outcome::notAnAmount, 1},
        {"the largest amount is taken", {"1000000"}, 60, true, Outcome::ok, -1},
        {"a cent over it names its line", {"60", "1000000.01"}, 60, true, Outcome::tooLarge, 1},
        {"forty digits are refused",
         {"9999999999999999999999999999999999999999"},
         60,
         true,
         Outcome::tooLarge,
         0},
        {"a bad text before too large", {"2000000", "x"}, 60, true, Outcome::notAnAmount, 1},
        {"no customer", {"60"}, 60, false, Outcome::noCustomer, -1},
        {"too little before no customer", {"10"}, 60, false, Outcome::tooLittle, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PaymentProvider payments;
        std::vector<PaymentProvider::Line> lines;
        for (std::size_t i = 0; i < c.typed.size(); ++i) {
            auto line =
                test::method(static_cast<std::int64_t>(i + 1), "M" + std::to_string(i), "cash");
            payments.addPayment(line);
            // Stores the text on the record even when it is no amount, which is how the check gets
            // to see "12a" or "nan".
            payments.updateReturn(i, line, c.due, c.typed[i]);
            lines.push_back(line);
        }
        // The limit itself is allowed: 1000000 passes and 1000000.01 is too large.
        const auto result =
            PaymentCheck::check(payments, c.due, c.customer ? std::optional(ann()) : std::nullopt,
                                MoneyLimit(1'000'000));
        EXPECT_EQ(result.outcome, c.expected);
        if (c.named >= 0) {
            // Compares shared pointers, so the result must name the very record that was ticked,
            // not one with equal contents.
            EXPECT_EQ(result.line, lines[static_cast<std::size_t>(c.named)]);
        }
    }
}

}  // namespace
}  // namespace pos
