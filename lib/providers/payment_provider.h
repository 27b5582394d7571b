#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "models/payment/payment.h"
#include "providers/change_notifier.h"

namespace pos {

// The payment lines of the sale being paid: the methods the cashier ticked, in ticking order,
// each the very record the payment screen shows, with the amount typed on it. Amounts stay the
// texts the cashier typed; computed ones are written with two decimals.
class PaymentProvider : public ChangeNotifier {
  public:
    using Line = std::shared_ptr<Payment>;

    PaymentProvider() = default;

    const std::vector<Line>& selectedList() const { return lines_; }
    bool contains(const Line& payment) const;
    // The change of the first payment method, kept as the fallback of the others.
    const std::string& lastChange() const { return lastChange_; }

    // Appends the record unless it is already a line (the same object).
    void addPayment(const Line& payment);
    // Empties the record's amounts and removes it, so ticking it again starts afresh.
    void deletePayment(const Line& payment);
    // A line's amount field changed. `index` is the method's position on the screen: the first
    // method's change is the tendered amount less the amount due; the others show what was
    // tendered on them (or the first method's change while their text is not an amount).
    void updateReturn(std::size_t index, const Line& payment, double due, std::string text);
    // "" for "" and for a text that is not an amount; else the amount less `due`, two decimals.
    std::string getChangeAmount(std::string_view text, double due) const;
    // The amount tendered on one line; 0 for nothing, "0" or a text that is not an amount.
    static double tendered(const Payment& line);
    // The sum of the amounts tendered; a line with nothing, "0" or a text that is not an amount
    // adds nothing.
    double getTotalAmountPaidByCustomer() const;
    // The first line whose tendered text is neither empty nor an amount; null when none is.
    Line invalidTenderedLine() const;
    // Empties the amounts of every line; the lines stay.
    void clearAll();
    void removeSelectedList();
    // Drops the lines without telling anyone (the payment screen closing).
    void clearSilently() { lines_.clear(); }

  private:
    std::vector<Line> lines_;
    std::string lastChange_ = "0.00";
};

}  // namespace pos
