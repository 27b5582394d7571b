/*
 * Builds one payment line's amount field with its change beside it. An edit goes out through
 * onChanged_ with the line's position and the raw text; nothing is redrawn here until refresh() is
 * called, which reads the change from the line and marks text that is no amount. quiet_ keeps text
 * set by clear() apart from typing.
 */
#include "screens/paymentSelection/payment_details.h"

#include <utility>

#include "helper/decimal_parse.h"
#include "helper/session_currency.h"

namespace pos {
namespace {

constexpr const char* kErrorClass = "error";

}  // namespace

PaymentDetails::PaymentDetails(std::size_t position, PaymentProvider::Line payment,
                               std::function<void(std::size_t, const std::string&)> onChanged)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12),
      position_(position),
      payment_(std::move(payment)),
      onChanged_(std::move(onChanged)) {
    const std::string suffix = std::to_string(position_);
    set_name("paymentDetails" + suffix);
    get_style_context()->add_class("pos-payment-details");
    field_.set_name("amountField" + suffix);
    field_.set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
    field_.set_hexpand(true);
    field_.get_style_context()->add_class("pos-payment-amount");
    field_.signal_changed().connect([this] {
        if (!quiet_) {
            onChanged_(position_, field_.get_text());
        }
    });
    changeLabel_.set_name("changeLabel" + suffix);
    changeLabel_.set_xalign(1);
    changeValue_.set_name("changeValue" + suffix);
    changeValue_.set_xalign(1);
    changeValue_.set_single_line_mode(true);
    changeValue_.get_style_context()->add_class("pos-payment-change");
    changeBox_.set_valign(Gtk::ALIGN_CENTER);
    changeBox_.pack_start(changeLabel_, Gtk::PACK_SHRINK);
    changeBox_.pack_start(changeValue_, Gtk::PACK_SHRINK);
    pack_start(field_, Gtk::PACK_EXPAND_WIDGET);
    pack_start(changeBox_, Gtk::PACK_SHRINK);
    show_all();
}

void PaymentDetails::setTexts(const std::string& amountHint, const std::string& changeText) {
    field_.set_placeholder_text(amountHint);
    field_.get_accessible()->set_name(payment_->name.value_or("") + " " + amountHint);
    changeLabel_.set_text(changeText);
}

// set_text() emits the changed signal before it returns, so quiet_ must be up around it. With
// onChanged_ held back, refresh() is called here to drop an error mark.
void PaymentDetails::clear() {
    quiet_ = true;
    field_.set_text("");
    quiet_ = false;
    refresh();
}

// An empty field is not an error; only text that parseTypedMoney() rejects is.
bool PaymentDetails::inError() const {
    const std::string text = field_.get_text();
    return !text.empty() && !parseTypedMoney(text);
}

void PaymentDetails::refresh() {
    const auto& returned = payment_->amountReturned;
    // A change of 5.00 is shown as the symbol, a space and 5.00; none, or an empty one, as a bare
    // 0.00.
    changeValue_.set_text(returned && !returned->empty()
                              ? SessionCurrency::symbol() + " " + *returned
                              : std::string("0.00"));
    auto style = field_.get_style_context();
    if (inError()) {
        style->add_class(kErrorClass);
    } else {
        style->remove_class(kErrorClass);
    }
}

}  // namespace pos
