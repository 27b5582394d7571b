#pragma once

#include <gtkmm.h>

#include <cstddef>
#include <functional>
#include <string>

#include "providers/payment_provider.h"

namespace pos {

// The amount entry inside a ticked payment method: the tendered amount, and the change of the
// line under "change" in red. The field keeps its text for as long as the screen lives.
class PaymentDetails : public Gtk::Box {
  public:
    // `onChanged` runs after each edit of the amount (the screen redraws its totals).
    PaymentDetails(std::size_t position, PaymentProvider::Line payment,
                   std::function<void(std::size_t, const std::string&)> onChanged);

    Gtk::Entry& field() { return field_; }
    const PaymentProvider::Line& payment() const { return payment_; }

    // The hint and the label in the cashier's language.
    void setTexts(const std::string& amountHint, const std::string& changeText);
    // Empties the field without counting it as the cashier's edit.
    void clear();
    // Shows the line's change and whether its text is an amount.
    void refresh();
    bool inError() const;

  private:
    std::size_t position_;
    PaymentProvider::Line payment_;
    std::function<void(std::size_t, const std::string&)> onChanged_;
    bool quiet_ = false;

    Gtk::Entry field_;
    Gtk::Box changeBox_{Gtk::ORIENTATION_VERTICAL};
    Gtk::Label changeLabel_;
    Gtk::Label changeValue_;
};

}  // namespace pos
