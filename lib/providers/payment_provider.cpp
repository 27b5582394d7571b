/*
 * Tracks which payment records are in use for a sale and works out the amounts shown on them. The
 * lines are shared pointers to the screen's own records, so writing a text here changes what the
 * screen holds. Unreadable texts count as 0 in the total, and invalidTenderedLine is the separate
 * way to find them.
 */
#include "providers/payment_provider.h"

#include <algorithm>
#include <utility>

#include "helper/decimal_parse.h"
#include "helper/number_format.h"

namespace pos {

bool PaymentProvider::contains(const Line& payment) const {
    return std::find(lines_.begin(), lines_.end(), payment) != lines_.end();
}

void PaymentProvider::addPayment(const Line& payment) {
    // Refusing null here keeps lines_ free of null pointers, which the loops below rely on when
    // they dereference each line without a test.
    if (!payment || contains(payment)) {
        return;
    }
    lines_.push_back(payment);
    notifyListeners();
}

void PaymentProvider::deletePayment(const Line& payment) {
    if (payment) {
        payment->amountTendered = "";
        payment->amountReturned = "";
        std::erase(lines_, payment);
    }
    notifyListeners();
}

// The payment must not be null. With 12.50 due, "20" on the first method returns "7.50" and stores
// it in lastChange_. On another method "5" gives "5.00", while a text that is no amount gives the
// stored "7.50", or "0.00" if nothing usable is stored.
void PaymentProvider::updateReturn(std::size_t index, const Line& payment, double due,
                                   std::string text) {
    if (index == 0) {
        std::string change = getChangeAmount(text, due);
        payment->amountReturned = change;
        lastChange_ = std::move(change);
    } else {
        auto tendered = parseTypedMoney(text);
        if (!tendered) {
            tendered = parseDecimal(lastChange_);
        }
        payment->amountReturned = twoDecimals(tendered.value_or(0.0));
    }
    payment->amountTendered = std::move(text);
    notifyListeners();
}

std::string PaymentProvider::getChangeAmount(std::string_view text, double due) const {
    auto tendered = parseTypedMoney(text);
    if (!tendered) {
        return "";
    }
    // Negative while the customer is still short: 10 tendered on 12.50 due gives "-2.50".
    return twoDecimals(*tendered - due);
}

double PaymentProvider::tendered(const Payment& line) {
    const auto& text = line.amountTendered;
    return text ? parseTypedMoney(*text).value_or(0.0) : 0.0;
}

double PaymentProvider::getTotalAmountPaidByCustomer() const {
    double paid = 0.0;
    for (const auto& line : lines_) {
        paid += tendered(*line);
    }
    return paid;
}

PaymentProvider::Line PaymentProvider::invalidTenderedLine() const {
    for (const auto& line : lines_) {
        const auto& text = line->amountTendered;
        if (text && !text->empty() && !parseTypedMoney(*text)) {
            return line;
        }
    }
    return nullptr;
}

void PaymentProvider::clearAll() {
    for (const auto& line : lines_) {
        line->amountTendered = "";
        line->amountReturned = "";
    }
    notifyListeners();
}

// Only the pointers are dropped; unlike deletePayment and clearAll, this leaves the texts on the
// records as they are.
void PaymentProvider::removeSelectedList() {
    lines_ = {};
    notifyListeners();
}

}  // namespace pos
