/*
 * Shows the cash count of an opening or closing balance and passes the cashier's edits to it. The
 * field widgets know nothing of the count: they report typing through a callback and are filled
 * through show(), which raises a flag so that the resulting change signal is not taken for typing.
 * The dialogs bind those callbacks to state read from the screen context, so they use it once
 * attached. CountingDialog edits the count per denomination, and OpeningBalanceDialog redraws from
 * the same opening state when it signals a change.
 */
#include "customWidgets/cash_count_dialogs.h"

#include <algorithm>
#include <any>
#include <utility>

#include "customWidgets/dialog_helper.h"
#include "engine/navigator.h"
#include "engine/screen_context.h"
#include "flows/balanceScreen/closing_balance_state.h"
#include "flows/balanceScreen/opening_balance_state.h"

namespace pos {
namespace {

constexpr int kNotesHeight = 100;
constexpr int kNotesLines = 8;

Gtk::Button& styled(Gtk::Button& button, const char* name, const char* css) {
    button.set_name(name);
    button.get_style_context()->add_class(css);
    return button;
}

void labelled(Gtk::Button& button, const std::string& text) {
    button.set_label(text);
    button.get_accessible()->set_name(text);
}

}  // namespace

NotesField::NotesField(const std::string& name, std::function<void(std::string)> onTyped)
    : onTyped_(std::move(onTyped)) {
    set_name(name + "Box");
    get_style_context()->add_class("pos-cash-notes");
    view_.set_name(name);
    view_.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
    view_.set_accepts_tab(false);
    view_.set_left_margin(8);
    view_.set_right_margin(8);
    view_.set_top_margin(6);
    view_.set_bottom_margin(6);
    scroll_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroll_.set_size_request(-1, kNotesHeight);
    scroll_.set_shadow_type(Gtk::SHADOW_IN);
    scroll_.add(view_);
    add(scroll_);
    hint_.set_name(name + "Hint");
    hint_.set_halign(Gtk::ALIGN_START);
    hint_.set_valign(Gtk::ALIGN_START);
    hint_.set_margin_start(10);
    hint_.set_margin_top(7);
    hint_.get_style_context()->add_class("pos-cash-hint");
    add_overlay(hint_);
    // Clicks on the hint go through to the text view beneath it.
    set_overlay_pass_through(hint_, true);
    // The buffer signals a change for show() as well as for typing, so the hint is updated first
    // and the flag then stops text set by the program from reaching onTyped_.
    view_.get_buffer()->signal_changed().connect([this] {
        showHint();
        if (showing_) {
            return;
        }
        // Up to 8 lines: a ninth line break is taken back.
        auto text = this->text();
        // Counting starts at one line, so the eighth newline makes 9 and the text is cut just
        // before it. That newline and everything after it are dropped, which also limits pasted
        // text to eight lines.
        int lines = 1;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n' && ++lines > kNotesLines) {
                // show() raises showing_, so the nested change signal returns early and onTyped_
                // gets the shortened text once.
                show(text.substr(0, i));
                text = this->text();
                break;
            }
        }
        onTyped_(std::move(text));
    });
}

void NotesField::setHint(const std::string& hint) {
    hint_.set_text(hint);
    view_.get_accessible()->set_name(hint);
    // show_all() in the owning dialog reveals the hint whatever the text, so its visibility is
    // worked out again here.
    showHint();
}

void NotesField::show(const std::string& text) {
    // Equal text is left alone, which keeps the cursor in place when a refresh follows the
    // cashier's own typing.
    if (this->text() == text) {
        return;
    }
    showing_ = true;
    view_.get_buffer()->set_text(text);
    showing_ = false;
}

std::string NotesField::text() const {
    return view_.get_buffer()->get_text();
}

void NotesField::showHint() {
    hint_.set_visible(view_.get_buffer()->size() == 0);
}

CashField::CashField(const std::string& name, std::function<bool(const std::string&)> onTyped)
    : onTyped_(std::move(onTyped)) {
    set_name(name);
    set_alignment(0.5F);
    set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
    get_style_context()->add_class("pos-cash-field");
    signal_changed().connect([this] {
        if (showing_) {
            return;
        }
        const std::string typed = get_text();
        if (onTyped_(typed)) {
            shown_ = typed;
        } else {
            // Refused as typed: the field keeps what it held.
            const int position = get_position();
            // The cursor position is read beforehand because set_text() moves it; it is then cut
            // to the restored length, so position 3 in a two-character text becomes 2.
            show(shown_);
            set_position(std::min(position, static_cast<int>(get_text_length())));
        }
    });
}

void CashField::show(const std::string& text) {
    // Recorded even when the entry already shows the text, because a later refused edit goes back
    // to shown_.
    shown_ = text;
    if (get_text() == text) {
        return;
    }
    showing_ = true;
    set_text(text);
    showing_ = false;
}

CountingDialog::CountingDialog(Which which)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12), which_(which) {
    set_name(which == Which::opening ? "countingDialog" : "closingCountingDialog");
    auto css = get_style_context();
    css->add_class("pos-dialog");
    css->add_class("pos-counting-dialog");
    if (which == Which::closing) {
        css->add_class("pos-counting-dialog-closing");
    }
    set_halign(Gtk::ALIGN_CENTER);
    set_valign(Gtk::ALIGN_CENTER);
    title_.set_name("coinsBillsTitle");
    title_.set_xalign(0.0F);
    title_.get_style_context()->add_class("pos-counting-title");
    grid_.set_name("denominationGrid");
    grid_.set_row_spacing(6);
    grid_.set_column_spacing(2);
    grid_.set_column_homogeneous(true);
    gridBox_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    const int side = which == Which::opening ? 300 : 320;
    gridBox_.set_size_request(side, 300);
    gridBox_.add(grid_);
    total_.set_name("countingTotal");
    total_.set_xalign(0.0F);
    total_.get_style_context()->add_class("pos-counting-total");
    styled(confirm_, "countingConfirm", "pos-accent-button");
    styled(discard_, "countingDiscard", "pos-outlined-button");
    confirm_.signal_clicked().connect([this] { close(true); });
    discard_.signal_clicked().connect([this] { close(false); });
    buttons_.set_halign(Gtk::ALIGN_END);
    buttons_.pack_start(discard_, Gtk::PACK_SHRINK);
    buttons_.pack_start(confirm_, Gtk::PACK_SHRINK);
    pack_start(title_, Gtk::PACK_SHRINK);
    pack_start(gridBox_, Gtk::PACK_SHRINK);
    pack_start(total_, Gtk::PACK_SHRINK);
    pack_start(buttons_, Gtk::PACK_SHRINK);
    show_all();
}

void CountingDialog::onAttached() {
    // Both states are cast to their shared base, since the conditional needs one type and the rest
    // of the dialog works on either.
    count_ = which_ == Which::opening
                 ? static_cast<CashCount*>(&context().read<OpeningBalanceState>())
                 : static_cast<CashCount*>(&context().read<ClosingBalanceState>());
    title_.set_text(context().translate("coinsBills"));
    labelled(confirm_, context().translate("confirm"));
    labelled(discard_, context().translate("discard"));

    const auto& coins = count_->denominations();
    // Without denominations the grid is left empty and the dialog shows just the total and its
    // buttons.
    const std::size_t size = coins ? coins->size() : 0;
    const int fieldWidth = which_ == Which::opening ? 50 : 60;
    for (std::size_t i = 0; i < size; ++i) {
        auto* cell = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
        cell->get_style_context()->add_class("pos-counting-cell");
        // The index ties the field to its denomination: the same i is used for typeCount(),
        // countText() and the name, so the order of the list must not change while the dialog is
        // open.
        auto* field = Gtk::make_managed<CashField>(
            "countField" + std::to_string(i),
            [this, i](const std::string& text) { return count_->typeCount(i, text); });
        field->set_size_request(fieldWidth, -1);
        field->set_width_chars(3);
        field->set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
        if (which_ == Which::closing) {
            field->set_placeholder_text("0");
        }
        // Fills in a count kept from earlier without reporting it back to typeCount().
        field->show(count_->countText(i));
        const std::string name = (*coins)[i].name.value_or("");
        field->get_accessible()->set_name(name);
        // Enter in any count confirms.
        field->signal_activate().connect([this] { close(true); });
        auto* label = Gtk::make_managed<Gtk::Label>(name);
        label->set_name("countName" + std::to_string(i));
        label->set_xalign(0.0F);
        label->get_style_context()->add_class("pos-counting-name");
        cell->pack_start(*field, Gtk::PACK_SHRINK);
        cell->pack_start(*label, Gtk::PACK_EXPAND_WIDGET);
        // Fills two columns row by row: index 5 goes to column 1, row 2.
        grid_.attach(*cell, static_cast<int>(i % 2), static_cast<int>(i / 2));
        fields_.push_back(field);
    }
    grid_.show_all();
    keep(count_->signalChanged().connect(sigc::mem_fun(*this, &CountingDialog::refresh)));
    refresh();
}

void CountingDialog::refresh() {
    // Only the total is redrawn; the fields already hold what was typed or put back.
    total_.set_text(context().translate("total") + " " + count_->totalText());
}

void CountingDialog::close(bool confirmed) {
    if (!attached()) {
        return;
    }
    if (confirmed) {
        count_->confirm();
    } else {
        count_->discard();
    }
    // Set before pop(), so that onDetached() can tell this close from Escape or a tap outside and
    // does not dismiss a count that was just confirmed or discarded.
    closedByButton_ = true;
    context().navigator().pop(std::any(confirmed));
}

// A button or Enter has already settled the count in close(), so dismissCounting() is left for the
// other ways of closing. count_ is null if the dialog was not attached.
void CountingDialog::onDetached() {
    // Closed beside it or by Escape: the counts stay, the field shows what will be sent.
    if (count_ && !closedByButton_) {
        count_->dismissCounting();
    }
}

OpeningBalanceDialog::OpeningBalanceDialog(Submit submit)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 16),
      submit_(std::move(submit)),
      amount_("openingAmountField",
              [this](const std::string& text) {
                  // While detached there is no state to ask, so the edit is refused and CashField
                  // restores its text.
                  return attached() && context().read<OpeningBalanceState>().typeAmount(text);
              }),
      notes_("openingNotesField", [this](std::string text) {
          if (attached()) {
              context().read<OpeningBalanceState>().setNotes(std::move(text));
          }
      }) {
    set_name("openingBalanceDialog");
    get_style_context()->add_class("pos-dialog");
    get_style_context()->add_class("pos-opening-dialog");
    set_halign(Gtk::ALIGN_CENTER);
    set_valign(Gtk::ALIGN_CENTER);
    title_.set_name("openingTitle");
    title_.set_xalign(0.0F);
    title_.get_style_context()->add_class("pos-dialog-title");
    amountLabel_.set_name("openingCashLabel");
    amountLabel_.get_style_context()->add_class("pos-cash-label");
    amount_.set_width_chars(8);
    amount_.signal_activate().connect(sigc::mem_fun(*this, &OpeningBalanceDialog::openSession));
    countButton_.set_name("openingCountButton");
    countButton_.set_relief(Gtk::RELIEF_NONE);
    auto* icon = Gtk::make_managed<Gtk::Image>();
    icon->set_from_icon_name("accessories-calculator-symbolic", Gtk::ICON_SIZE_DIALOG);
    icon->set_pixel_size(46);
    countButton_.set_image(*icon);
    countButton_.set_always_show_image(true);
    countButton_.set_tooltip_text("Count coins and bills");
    countButton_.get_accessible()->set_name("Count coins and bills");
    countButton_.signal_clicked().connect([this] {
        // Off the amount field: what it shows may change under the count.
        if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel())) {
            window->set_focus(countButton_);
        }
        // The counting dialog works on the same OpeningBalanceState, so its changes come back
        // through refresh() rather than as a return value.
        DialogHelper::qtyDialog(context(), CountingDialog::Which::opening);
    });
    amountRow_.pack_start(amountLabel_, Gtk::PACK_SHRINK);
    amountRow_.pack_start(amount_, Gtk::PACK_SHRINK);
    amountRow_.pack_start(countButton_, Gtk::PACK_SHRINK);
    styled(openSession_, "openSessionButton", "pos-accent-button");
    openSession_.set_halign(Gtk::ALIGN_END);
    openSession_.signal_clicked().connect(sigc::mem_fun(*this, &OpeningBalanceDialog::openSession));
    pack_start(title_, Gtk::PACK_SHRINK);
    pack_start(amountRow_, Gtk::PACK_SHRINK);
    pack_start(notes_, Gtk::PACK_SHRINK);
    pack_start(openSession_, Gtk::PACK_SHRINK);
    set_size_request(360, -1);
    show_all();
}

void OpeningBalanceDialog::onAttached() {
    // Glib::ustring uppercases by Unicode character, so accented letters in a translation change
    // too, which a bytewise conversion would miss.
    title_.set_text(Glib::ustring(context().translate("openingCashControl")).uppercase());
    amountLabel_.set_text(context().translate("openingCash"));
    amount_.get_accessible()->set_name(amountLabel_.get_text());
    notes_.setHint(context().translate("notes"));
    labelled(openSession_, context().translate("openSession"));
    auto& state = context().read<OpeningBalanceState>();
    keep(state.signalChanged().connect(sigc::mem_fun(*this, &OpeningBalanceDialog::refresh)));
    // The counting dialog over this one refuses through the same count.
    keep(state.signalTooLarge().connect(
        [this](const std::string& refusal) { context().showSnackBar(refusal, SnackKind::red); }));
    refresh();
    afterFrame([this] { amount_.grab_focus(); });
}

void OpeningBalanceDialog::refresh() {
    const auto& state = context().read<OpeningBalanceState>();
    // show() skips equal text and does not call the typing callbacks, so a change signal raised by
    // typing neither moves the cursor nor feeds back into the state.
    amount_.show(state.amountText());
    notes_.show(state.notesText());
}

void OpeningBalanceDialog::openSession() {
    // Does nothing when detached or when submit_ is empty. Closing the dialog is left to whoever
    // handles the submission.
    if (attached() && submit_) {
        submit_(context().read<OpeningBalanceState>().openSession());
    }
}

}  // namespace pos
