/*
 * Turns the server's cash-close reply into the texts of the closing table and the body that closes
 * the session. open() stores the reply and seeds the inherited count from its first payment input.
 * The texts are then worked out on each call from the reply and the current amount(), so typing or
 * counting needs no further update here.
 */
#include "flows/balanceScreen/closing_balance_state.h"

#include <utility>

#include "helper/number_format.h"
#include "helper/session_currency.h"

namespace pos {

void ClosingBalanceState::open(CashClose reply, std::int64_t configId) {
    reply_ = std::move(reply);
    configId_ = configId;
    // Looked up after the move, since the pointer must aim into reply_. Reply and id are both in
    // place before setDenominations and showAmount notify, so a listener redrawing then reads the
    // new reply.
    const PaymentInput* input = firstInput();
    setDenominations(input ? input->availableCoins : std::nullopt);
    if (input && input->counted) {
        showAmount(numberToText(*input->counted), *input->counted);
    } else {
        showAmount("", 0.0);
    }
}

// The pointer is valid only until open() replaces reply_, so callers use it at once and do not
// keep it.
const PaymentInput* ClosingBalanceState::firstInput() const {
    if (!reply_.paymentInput || reply_.paymentInput->empty()) {
        return nullptr;
    }
    return &reply_.paymentInput->front().second;
}

std::string ClosingBalanceState::money(const std::optional<double>& amount) {
    return SessionCurrency::amountText(amount ? twoDecimals(*amount) : "");
}

ClosingSummary ClosingBalanceState::summary() const {
    ClosingSummary summary;
    const auto& orders = reply_.ordersDetails;
    if (orders && orders->quantity) {
        summary.orderCount = std::to_string(*orders->quantity);
    }
    summary.ordersAmount = money(orders ? orders->amount : std::nullopt);
    summary.paymentsAmount = money(reply_.paymentsAmount);
    summary.payLaterAmount = money(reply_.payLaterAmount);
    summary.openingNotes = reply_.openingNotes.value_or("");
    return summary;
}

std::string ClosingBalanceState::differenceText() const {
    const PaymentInput* input = firstInput();
    // With a server count of 100 and a difference of -20, this is -120; a cashier's count of 110
    // then shows -10. Without a payment input it is 0 and the difference equals the amount.
    const double server =
        input ? input->difference.value_or(0.0) - input->counted.value_or(0.0) : 0.0;
    return SessionCurrency::amountText(twoDecimals(amount() + server));
}

ClosingFigures ClosingBalanceState::figures() const {
    const auto& cash = reply_.defaultCashDetails;
    return {money(amount()), money(cash ? cash->amount : std::nullopt), differenceText()};
}

std::vector<ClosingRow> ClosingBalanceState::rows() const {
    using Kind = ClosingRow::Kind;
    std::vector<ClosingRow> rows;
    rows.push_back({Kind::Header, "paymentMethod", true, "expected", "counted", "difference"});

    const auto& cash = reply_.defaultCashDetails;
    rows.push_back({Kind::Cash, cash ? cash->name.value_or("") : "", false,
                    money(cash ? cash->amount : std::nullopt), "", differenceText()});
    // An opening or payment figure that is absent or not above 0 still adds an Empty row, so
    // header, cash, opening and cash payments stay at positions 0 to 3 and other methods start at
    // 4.
    if (cash && cash->opening.value_or(0.0) > 0) {
        rows.push_back({Kind::Opening, "opening", true, money(cash->opening), "", ""});
    } else {
        rows.push_back({});
    }
    if (cash && cash->paymentAmount.value_or(0.0) > 0) {
        rows.push_back(
            {Kind::CashPayments, kCashPaymentsLabel, false, money(cash->paymentAmount), "", ""});
    } else {
        rows.push_back({});
    }
    if (reply_.otherPaymentMethods) {
        for (const auto& method : *reply_.otherPaymentMethods) {
            rows.push_back(
                {Kind::OtherMethod, method.name.value_or(""), false, money(method.amount), "", ""});
        }
    }
    return rows;
}

bool ClosingBalanceState::canCount() const {
    return denominations() && !denominations()->empty();
}

CashCloseBody ClosingBalanceState::closeSession() const {
    CashCloseBody body;
    // Typing 50 sends the amount 50 with no coins; counting 5 x 10 sends the same amount along
    // with every denomination, including those counted 0.
    body.coins = bodyCoins();
    body.amount = amount();
    return body;
}

}  // namespace pos
