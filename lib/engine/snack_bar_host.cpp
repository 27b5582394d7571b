/*
 * Slides one message up from the bottom edge and hides it again after kShowFor. showSnackBar swaps
 * the colour class, sets the text and schedules the hiding, which runs the same
 * removeCurrentSnackBar that callers may use. Hiding leaves the label's text in place, so showing_
 * alone decides whether there is a current message.
 */
#include "engine/snack_bar_host.h"

namespace pos {
namespace {

const char* kindClass(SnackKind kind) {
    switch (kind) {
        case SnackKind::red:
            return "pos-snack-red";
        case SnackKind::redAccent:
            return "pos-snack-red-accent";
        case SnackKind::black:
            break;
    }
    return "pos-snack-black";
}

}  // namespace

SnackBarHost::SnackBarHost(Clock& clock) : clock_(clock) {
    set_name("snackBarHost");
    set_valign(Gtk::ALIGN_END);
    set_halign(Gtk::ALIGN_FILL);
    set_transition_type(Gtk::REVEALER_TRANSITION_TYPE_SLIDE_UP);
    set_reveal_child(false);

    bar_.set_name("snackBar");
    bar_.get_style_context()->add_class("pos-snack-bar");
    label_.set_name("snackBarText");
    label_.set_xalign(0.0F);
    label_.set_line_wrap(true);
    label_.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    label_.get_style_context()->add_class("pos-snack-text");
    bar_.pack_start(label_, Gtk::PACK_EXPAND_WIDGET);
    add(bar_);
    bar_.show_all();
}

void SnackBarHost::showSnackBar(const std::string& text, SnackKind kind) {
    auto style = bar_.get_style_context();
    // kind_ still holds the previous kind here, so its class comes off before the new one goes on.
    // In the other order colour classes would pile up on the bar after red, then black.
    style->remove_class(kindClass(kind_));
    kind_ = kind;
    style->add_class(kindClass(kind_));
    label_.set_text(text);
    // Refusals and errors interrupt the screen reader; information waits its turn.
    label_.setPoliteness(kind == SnackKind::black ? Politeness::polite : Politeness::assertive);
    label_.get_accessible()->set_name(text);
    showing_ = true;
    set_reveal_child(true);
    hideTimer_ = clock_.schedule(kShowFor, [this] { removeCurrentSnackBar(); });
}

void SnackBarHost::removeCurrentSnackBar() {
    hideTimer_.cancel();
    showing_ = false;
    set_reveal_child(false);
}

std::string SnackBarHost::currentText() const {
    // The label still holds the last message after hiding, hence the test of the flag.
    return showing_ ? label_.get_text() : "";
}

void SnackBarHost::setBottomInset(int pixels) {
    if (get_margin_bottom() != pixels) {
        set_margin_bottom(pixels);
    }
}

}  // namespace pos
