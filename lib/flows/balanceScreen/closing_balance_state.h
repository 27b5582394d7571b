#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "flows/balanceScreen/cash_count.h"
#include "models/balanceModel/cash_close.h"
#include "models/balanceModel/cash_close_body.h"

namespace pos {

// The summary block above the closing table, every amount with two decimals and the session
// currency (the symbol alone for an absent amount).
struct ClosingSummary {
    // Number of orders; "" when the reply has none.
    std::string orderCount;
    std::string ordersAmount;
    std::string paymentsAmount;
    std::string payLaterAmount;
    std::string openingNotes;
};

// One row of the closing table (payment method, expected, counted, difference).
struct ClosingRow {
    enum class Kind {
        Header,        // the four column titles, translation keys
        Cash,          // the cash method; its counted cell is the counted field
        Opening,       // the opening balance, label a translation key
        CashPayments,  // the cash taken in payments
        OtherMethod,   // another payment method; counted and difference stay empty
        Empty,         // an optional row the reply does not fill
    };
    Kind kind = Kind::Empty;
    std::string label;
    // True when the label is a translation key.
    bool labelIsKey = false;
    std::string expected;
    // The header's title only; the cash row's counted cell is the counted field.
    std::string counted;
    std::string difference;

    bool operator==(const ClosingRow&) const = default;
};

// What closing the session asks the cashier to confirm, each amount as the table shows it.
struct ClosingFigures {
    std::string counted;
    std::string expected;
    std::string difference;

    bool operator==(const ClosingFigures&) const = default;
};

// The closing count at the end of a session: one for the whole run, owned by the root, shared by
// every opening of the closing screen. The count, field text and notes outlive the screen.
class ClosingBalanceState : public CashCount {
  public:
    using CashCount::CashCount;

    static constexpr const char* kCashPaymentsLabel = "Cash payments";

    // The screen opens for a cash-close reply fetched for `configId` (initState): the first
    // payment input's denominations, every count 0; the counted field shows that input's
    // `counted` ("" when absent) and that same figure is the counted amount, so what is sent is
    // what is shown. The notes stay as they were.
    void open(CashClose reply, std::int64_t configId);
    const CashClose& reply() const { return reply_; }
    std::int64_t configId() const { return configId_; }

    ClosingSummary summary() const;
    std::vector<ClosingRow> rows() const;
    // Counted amount + (the server's difference - the server's counted), two decimals and the
    // currency: the server's count is not counted twice.
    std::string differenceText() const;
    ClosingFigures figures() const;
    // The counting button opens the counting dialog only when there is something to count.
    bool canCount() const;

    // "closeSession": the body of the cash-close request. The notes are not part of it.
    CashCloseBody closeSession() const;

    // An amount as this screen writes it.
    static std::string money(const std::optional<double>& amount);

  private:
    const PaymentInput* firstInput() const;

    CashClose reply_;
    std::int64_t configId_ = 0;
};

}  // namespace pos
