#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "helper/money_limit.h"
#include "models/balanceModel/available_coin.h"
#include "providers/change_notifier.h"

namespace pos {

// The drawer count behind a cash field: the amount typed or counted per coin and bill, the
// field's text, the notes and the counts. The opening balance and the closing screen each keep
// one for the whole run; their widgets show it and forward what the cashier types. Every change
// notifies, so the fields and the total line redraw from it.
//
// Texts the count sets itself (after "confirm", clearData, a dismissed counting) are not typing:
// the widgets show them without calling typeAmount.
class CashCount : public ChangeNotifier {
  public:
    explicit CashCount(MoneyLimit limit = MoneyLimit()) : limit_(limit) {}

    // The field's text ("0" at the start of the run).
    const std::string& amountText() const { return amountText_; }
    const std::string& notesText() const { return notesText_; }
    // What will be sent.
    double amount() const { return amount_; }
    // True while the amount is the result of a count not overridden by typing.
    bool counted() const { return counted_; }
    // The denominations to count, each with the cashier's count in `initialValue`; absent when
    // the server sent none.
    const std::optional<std::vector<AvailableCoin>>& denominations() const {
        return denominations_;
    }

    // Whether the cash field may hold this text: a money amount, or on the way to one (blank, a
    // lone separator). Anything else is refused as it is typed.
    static bool isMoneyDraft(std::string_view text);

    // The cashier changed the field's text. False, and nothing changes, when the text is not a
    // money draft or its amount is over the limit (the field then shows amountText() again).
    // Otherwise the counted mark is cleared and, unless the text merely shows the amount as it is,
    // the notes are emptied and the amount becomes the number typed (0 while the field holds no
    // number).
    bool typeAmount(std::string_view text);
    void setNotes(std::string text);
    // Emitted with the message for the cashier when an edit is refused for taking the amount
    // over the limit.
    sigc::signal<void(const std::string&)>& signalTooLarge() { return tooLarge_; }

    // The counting dialog opens: counting goes on from the kept counts when they make up the
    // amount after a count; otherwise clearData runs first.
    void startCounting();
    // The count of one denomination as its field shows it.
    std::string countText(std::size_t index) const;
    // The cashier changed the count of denomination `index`. A blank text keeps the count; a
    // whole number (digits only) replaces it and the amount becomes the sum of value x count.
    // False, and nothing changes, for any other text or a count that takes the amount over the
    // limit.
    bool typeCount(std::size_t index, std::string_view text);
    // The amount with two decimals and the session currency, for the total line.
    std::string totalText() const;
    // The lines "-3x $10.0" of the counted denominations under "Money Details: ".
    std::string moneyNote() const;

    // "confirm": the counted amount goes into the field, and the money note into the notes when
    // the amount is above 0.
    void confirm();
    // "discard": the counting and the amount are dropped.
    void discard();
    // The counting dialog closed by a tap outside or Escape: the counts and the amount stay, and
    // the field shows the amount that will be sent.
    void dismissCounting();
    // Amount 0, field "0", notes empty, every count 0.
    void clearData();

    // The denominations a cash body reports: the counts while the amount is their sum after a
    // count, none once typing has overridden it (the body then says "coins": false).
    std::vector<AvailableCoin> bodyCoins() const;

  protected:
    // A new set of denominations, every count 0.
    void setDenominations(std::optional<std::vector<AvailableCoin>> denominations);
    // The field's text and the amount set from a server's figure; the counted mark is cleared.
    void showAmount(std::string text, double amount);

  private:
    // Sum of value x count; an absent value or count counts as 0.
    double countsTotal() const;
    void resetCounts();

    MoneyLimit limit_;
    sigc::signal<void(const std::string&)> tooLarge_;
    std::string amountText_ = "0";
    std::string notesText_;
    double amount_ = 0.0;
    bool counted_ = false;
    std::optional<std::vector<AvailableCoin>> denominations_;
};

}  // namespace pos
