/*
 * Keeps an amount, the text that shows it and the counts per denomination together while the
 * cashier types or counts. typeAmount lets the typed number win and clears the counted mark;
 * typeCount recomputes the amount from the counts. Typing leaves the counts in place, so
 * startCounting and bodyCoins compare amount_ with countsTotal() before using them. During
 * counting amountText_ lags behind until confirm or dismissCounting updates it.
 */
#include "flows/balanceScreen/cash_count.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "helper/decimal_parse.h"
#include "helper/number_format.h"
#include "helper/session_currency.h"

namespace pos {

namespace {

// Digits after the point of a face value as written ("0.05" has 2); at most 9, for a value
// written with an exponent too.
int decimalPlaces(double value) {
    constexpr int kMost = 9;
    const std::string text = numberToText(value);
    if (text.find('e') != std::string::npos) {
        return kMost;
    }
    const auto point = text.find('.');
    // A whole face such as "10.0" has no decimals. For "0.25" the point is at index 1, so the
    // result is 4 - 1 - 1 = 2.
    if (point == std::string::npos || text.substr(point) == ".0") {
        return 0;
    }
    return std::min(kMost, static_cast<int>(text.size() - point - 1));
}

}  // namespace

bool CashCount::isMoneyDraft(std::string_view text) {
    const auto body = trimmed(text);
    return body.empty() || body == "." || body == "," || parseTypedMoney(body).has_value();
}

bool CashCount::typeAmount(std::string_view text) {
    if (!isMoneyDraft(text)) {
        return false;
    }
    // Checked before any member changes, so a refusal needs no undoing. A blank text or a lone
    // separator is tested as 0.
    if (!limit_.allows(parseTypedMoney(text).value_or(0.0))) {
        tooLarge_.emit(limit_.refusal());
        return false;
    }
    amountText_ = std::string(text);
    counted_ = false;
    // Compares texts, not numbers: with an amount written "10.0", typing "10" empties the notes
    // although the amount stays 10.
    if (amountText_ != numberToText(amount_)) {
        notesText_.clear();
        // A field without a number sends nothing: what is sent is what the field shows.
        amount_ = parseTypedMoney(text).value_or(0.0);
    }
    notifyListeners();
    return true;
}

void CashCount::setNotes(std::string text) {
    notesText_ = std::move(text);
    notifyListeners();
}

void CashCount::startCounting() {
    // After a confirmed 3 x 10 the counts still make 30 and are kept. Typing 25 clears the mark,
    // so the next counting starts from zero.
    if (!counted_ || amount_ != countsTotal()) {
        clearData();
    }
}

std::string CashCount::countText(std::size_t index) const {
    if (!denominations_ || index >= denominations_->size()) {
        return "0";
    }
    return std::to_string((*denominations_)[index].initialValue.value_or(0));
}

bool CashCount::typeCount(std::size_t index, std::string_view text) {
    if (!denominations_ || index >= denominations_->size()) {
        return false;
    }
    if (trimmed(text).empty()) {
        return true;
    }
    const auto count = parseTypedCount(text);
    if (!count) {
        return false;
    }
    auto& coin = (*denominations_)[index];
    const auto previous = coin.initialValue;
    // countsTotal() reads the counts from the list, so the new one is stored before the check and
    // a refusal has to put the old one back.
    coin.initialValue = *count;
    const double total = countsTotal();
    if (std::isnan(total) || total < 0 || !limit_.allows(total)) {
        coin.initialValue = previous;
        // A total that is negative or not a number is refused without a message, as neither passes
        // this test.
        if (total > 0) {
            tooLarge_.emit(limit_.refusal());
        }
        return false;
    }
    amount_ = total;
    // A count of 0 does not set the mark, nor does it clear one: after 3 and then 0 in the same
    // field, counted_ stays true.
    if (*count > 0) {
        counted_ = true;
    }
    notifyListeners();
    return true;
}

std::string CashCount::totalText() const {
    return SessionCurrency::amountText(twoDecimals(amount_));
}

std::string CashCount::moneyNote() const {
    std::string note = "Money Details: \n";
    if (!denominations_) {
        return note;
    }
    for (const auto& coin : *denominations_) {
        const auto count = coin.initialValue.value_or(0);
        if (count == 0) {
            continue;
        }
        note += "-" + std::to_string(count) + "x " +
                SessionCurrency::amountText(numberToText(coin.value.value_or(0.0))) + "\n";
    }
    return note;
}

void CashCount::confirm() {
    // Holds even with every count at 0, in which case bodyCoins() reports the denominations with
    // zero counts. Notes written earlier survive such a confirm.
    counted_ = true;
    amountText_ = numberToText(amount_);
    if (amount_ > 0) {
        notesText_ = moneyNote();
    }
    notifyListeners();
}

void CashCount::discard() {
    // clearData() leaves the mark alone and notifies, so the mark is cleared first for listeners
    // to see the final state.
    counted_ = false;
    clearData();
}

void CashCount::dismissCounting() {
    // Compares numbers, so a field reading "10" for an amount of 10 keeps the cashier's spelling.
    if (parseTypedMoney(amountText_).value_or(0.0) != amount_) {
        amountText_ = numberToText(amount_);
    }
    notifyListeners();
}

void CashCount::clearData() {
    amount_ = 0.0;
    amountText_ = "0";
    notesText_.clear();
    resetCounts();
    notifyListeners();
}

std::vector<AvailableCoin> CashCount::bodyCoins() const {
    // Exact comparison works because typeCount stored the result of this same calculation.
    if (!counted_ || !denominations_ || amount_ != countsTotal()) {
        return {};
    }
    return *denominations_;
}

void CashCount::setDenominations(std::optional<std::vector<AvailableCoin>> denominations) {
    denominations_ = std::move(denominations);
    resetCounts();
    notifyListeners();
}

void CashCount::showAmount(std::string text, double amount) {
    amountText_ = std::move(text);
    amount_ = amount;
    counted_ = false;
    notifyListeners();
}

double CashCount::countsTotal() const {
    double total = 0.0;
    int decimals = 0;
    if (denominations_) {
        for (const auto& coin : *denominations_) {
            const double value = coin.value.value_or(0.0);
            total += value * static_cast<double>(coin.initialValue.value_or(0));
            decimals = std::max(decimals, decimalPlaces(value));
        }
    }
    // Binary sums of cents drift (3 x 0.05 is 0.15000000000000002): the drawer holds exactly the
    // faces' decimals, so the total is kept to them.
    const double scale = std::pow(10.0, decimals);
    // With faces 0.05 and 10, decimals is 2 and scale is 100: three coins of 0.05 give about 15,
    // rounded to 15, and so 0.15.
    const double rounded = std::round(total * scale) / scale;
    // Scaling a huge total can overflow to infinity; the unrounded sum is used then.
    return std::isfinite(rounded) ? rounded : total;
}

void CashCount::resetCounts() {
    if (denominations_) {
        for (auto& coin : *denominations_) {
            coin.initialValue = 0;
        }
    }
}

}  // namespace pos
