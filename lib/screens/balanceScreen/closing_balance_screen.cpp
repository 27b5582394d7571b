/*
 * Runs the closing of a session from the fetch to the answer. open() fetches the close data under
 * the caller's busy mark and pushes the screen; the constructor lays out only the frame, and
 * onAttached() hands the reply to the shared ClosingBalanceState, from which the summary, the
 * table and the texts are then read. Typing goes into that state and comes back through its change
 * signal to refresh(). confirmClose() asks first and then hands the finished body to a step
 * supplied by open(), which posts it and either replaces every screen or takes the progress
 * overlay off again.
 */
#include "screens/balanceScreen/closing_balance_screen.h"

#include <exception>
#include <utility>

#include <glib.h>

#include "customWidgets/dialog_helper.h"
#include "engine/navigator.h"
#include "engine/screen_context.h"
#include "flows/balanceScreen/cash_control_bloc.h"
#include "flows/balanceScreen/closing_balance_state.h"
#include "flows/request_messages.h"
#include "providers/user_provider.h"
#include "screens/invoice/shift_summary_print.h"
#include "screens/shopSelectionDashboard/shop_selection.h"

namespace pos {
namespace {

constexpr int kSummaryWidth = 400;
constexpr int kOpeningNotesHeight = 60;
constexpr int kActionsGap = 28;
// Name, gap, expected, gap, counted, gap, difference: 4:1:4:1:4:1:4.
constexpr int kWide = 4;
// Homogeneous grid columns cannot differ in width, so the proportions come from spanning: 4 * 4 +
// 3 = 19 columns, with the cells starting at 0, 5, 10 and 15 and the one-column gaps at 4, 9 and
// 14.
constexpr int kColumns = 4 * kWide + 3;

Gtk::Label& cellLabel(const std::string& text, const std::string& name, const char* css = nullptr,
                      float xalign = 0.0F) {
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_name(name);
    label->set_xalign(xalign);
    label->set_line_wrap(true);
    if (css) {
        label->get_style_context()->add_class(css);
    }
    return *label;
}

void styled(Gtk::Button& button, const char* name, const char* css, const std::string& text) {
    button.set_name(name);
    button.set_label(text);
    button.get_accessible()->set_name(text);
    button.get_style_context()->add_class(css);
}

}  // namespace

// Nothing here translates or reads state. state_ stays null until onAttached(), hence the checks
// in both field callbacks; the back callback asks for the context only when pressed.
ClosingBalanceScreen::ClosingBalanceScreen(CashClose reply, std::int64_t configId, Steps steps)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      reply_(std::move(reply)),
      configId_(configId),
      steps_(std::move(steps)),
      appBar_("", [this] { context().navigator().goBack(); }),
      counted_("countedField",
               [this](const std::string& text) { return state_ && state_->typeAmount(text); }),
      notes_("closingNotesField", [this](std::string text) {
          if (state_) {
              state_->setNotes(std::move(text));
          }
      }) {
    set_name("ClosingBalanceScreen");
    get_style_context()->add_class("pos-closing");
    // The app bar's back control is a close icon here.
    auto& close = appBar_.back();
    auto* icon =
        Gtk::make_managed<Gtk::Image>("window-close-symbolic", Gtk::ICON_SIZE_LARGE_TOOLBAR);
    close.set_image(*icon);
    close.set_tooltip_text("Close (Esc)");
    close.get_accessible()->set_name("Close");
    appBarButton(printButton_, "printSummaryButton",
                 *Gtk::make_managed<Gtk::Image>("printer-symbolic", Gtk::ICON_SIZE_LARGE_TOOLBAR),
                 "Print the shift summary");
    printButton_.signal_clicked().connect(sigc::mem_fun(*this, &ClosingBalanceScreen::print));
    appBar_.pack_start(printButton_, Gtk::PACK_SHRINK);
    pack_start(appBar_, Gtk::PACK_SHRINK);

    body_.set_name("closingBody");
    body_.get_style_context()->add_class("pos-closing-body");
    scroll_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    scroll_.add(body_);
    pack_start(scroll_, Gtk::PACK_EXPAND_WIDGET);
    show_all();
}

// Gives both session buttons 1 / 2.2 of the screen's width: 1000 pixels make 454 each after the
// cut to whole pixels. The width is noted before the deferred call, so further allocations at the
// same width ask for nothing; before attaching it is not noted, so the first allocation afterwards
// still counts.
void ClosingBalanceScreen::on_size_allocate(Gtk::Allocation& allocation) {
    Gtk::Box::on_size_allocate(allocation);
    const int width = static_cast<int>(allocation.get_width() * kActionShare);
    if (!attached() || width == actionWidth_) {
        return;
    }
    actionWidth_ = width;
    // Not inside the allocation itself: a new size request there would lay out again at once.
    afterFrame([this, width] {
        closeSession_.set_size_request(width, -1);
        keepOpen_.set_size_request(width, -1);
    });
}

// The order matters: the state must hold this reply before build(), which reads the summary and
// the rows from it. The first refresh() is called by hand because the change signal is connected
// only after the state's open() has run.
void ClosingBalanceScreen::onAttached() {
    state_ = &context().read<ClosingBalanceState>();
    state_->open(reply_, configId_);
    appBar_.title().set_text(context().translate("closingControl"));
    build();
    keep(state_->signalChanged().connect(sigc::mem_fun(*this, &ClosingBalanceScreen::refresh)));
    // The counting dialog over this screen refuses through the same count.
    keep(state_->signalTooLarge().connect(
        [this](const std::string& refusal) { context().showSnackBar(refusal, SnackKind::red); }));
    refresh();
    afterFrame([this] { counted_.grab_focus(); });
}

void ClosingBalanceScreen::build() {
    buildSummary(body_);
    buildTable(body_);

    notes_.setHint(context().translate("notes"));
    body_.pack_start(notes_, Gtk::PACK_SHRINK);

    actions_.set_margin_top(kActionsGap);
    actions_.set_halign(Gtk::ALIGN_CENTER);
    styled(closeSession_, "closeSessionButton", "pos-accent-button",
           context().translate("closeSession"));
    styled(keepOpen_, "keepSessionOpenButton", "pos-accent-button",
           context().translate("keepSessionOpen"));
    closeSession_.signal_clicked().connect([this] { issue(confirmClose()); });
    keepOpen_.signal_clicked().connect([this] {
        // Steps may come with empty functions, and calling an empty std::function throws;
        // confirmClose() makes the same check for closeSession.
        if (steps_.keepOpen) {
            steps_.keepOpen();
        }
    });
    actions_.pack_start(closeSession_, Gtk::PACK_SHRINK);
    actions_.pack_start(keepOpen_, Gtk::PACK_SHRINK);
    body_.pack_start(actions_, Gtk::PACK_SHRINK);

    styled(continueSelling_, "continueSellingButton", "pos-outlined-button",
           context().translate("continueSelling"));
    continueSelling_.signal_clicked().connect([this] { context().navigator().goBack(); });
    body_.pack_start(continueSelling_, Gtk::PACK_SHRINK);
    body_.show_all();
}

void ClosingBalanceScreen::buildSummary(Gtk::Box& into) {
    const ClosingSummary summary = state_->summary();
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 16);
    row->set_name("closingSummary");
    auto* lines = Gtk::make_managed<Gtk::Grid>();
    lines->set_size_request(kSummaryWidth, -1);
    lines->set_column_spacing(8);
    lines->set_row_spacing(4);
    const std::string orders = context().translate("total") + " " + summary.orderCount + " order";
    const struct {
        std::string label;
        std::string amount;
        const char* name;
    } items[] = {
        {orders, summary.ordersAmount, "summaryOrders"},
        {context().translate("payment"), summary.paymentsAmount, "summaryPayments"},
        {context().translate("customerAccount"), summary.payLaterAmount, "summaryCustomerAccount"},
    };
    int top = 0;
    for (const auto& item : items) {
        lines->attach(cellLabel(item.label, std::string(item.name) + "Label"), 0, top);
        lines->attach(cellLabel(":", ""), 1, top);
        auto& amount = cellLabel(item.amount, item.name, "pos-closing-amount", 1.0F);
        amount.set_hexpand(true);
        lines->attach(amount, 2, top);
        ++top;
    }
    row->pack_start(*lines, Gtk::PACK_SHRINK);

    auto* notes = Gtk::make_managed<Gtk::ScrolledWindow>();
    notes->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    notes->set_size_request(-1, kOpeningNotesHeight);
    auto& text = cellLabel(summary.openingNotes, "openingNotes");
    text.set_valign(Gtk::ALIGN_START);
    text.set_selectable(true);
    // Has to follow set_selectable(), which makes the label focusable; turned off again, the notes
    // can still be selected with the mouse but are no Tab stop.
    text.set_can_focus(false);
    notes->add(text);
    row->pack_start(*notes, Gtk::PACK_EXPAND_WIDGET);
    into.pack_start(*row, Gtk::PACK_SHRINK);
}

// Lays the state's rows out once, one grid row each. The Cash row takes the member widgets
// counted_, countButton_ and difference_, of which refresh() later updates the field and the
// difference in place; a widget has a single parent, so the rows may hold one Cash row at most.
void ClosingBalanceScreen::buildTable(Gtk::Box& into) {
    auto* table = Gtk::make_managed<Gtk::Grid>();
    table->set_name("closingTable");
    table->get_style_context()->add_class("pos-closing-table");
    table->set_column_homogeneous(true);
    table->set_row_spacing(8);
    const auto rows = state_->rows();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& row = rows[r];
        const int top = static_cast<int>(r);
        const std::string suffix = std::to_string(r);
        const bool header = row.kind == ClosingRow::Kind::Header;
        const char* css = header ? "pos-closing-header" : nullptr;
        auto text = [&](const std::string& value, bool isKey) {
            return isKey ? context().translate(value) : value;
        };
        // Every row has its four cells, empty ones included, so the rows keep their places.
        table->attach(cellLabel(text(row.label, row.labelIsKey), "rowLabel" + suffix, css), 0, top,
                      kWide, 1);
        table->attach(cellLabel(text(row.expected, header), "rowExpected" + suffix, css, 0.5F),
                      kWide + 1, top, kWide, 1);
        if (row.kind == ClosingRow::Kind::Cash) {
            auto* cell = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
            counted_.set_width_chars(8);
            counted_.set_hexpand(true);
            counted_.get_accessible()->set_name(context().translate("counted"));
            // Enter in the field presses the close button, so it goes through confirmClose() like
            // a click and never closes the session unasked.
            counted_.signal_activate().connect([this] { closeSession_.clicked(); });
            countButton_.set_name("closingCountButton");
            countButton_.set_relief(Gtk::RELIEF_NONE);
            countButton_.set_halign(Gtk::ALIGN_CENTER);
            auto* icon = Gtk::make_managed<Gtk::Image>();
            icon->set_from_icon_name("accessories-calculator-symbolic", Gtk::ICON_SIZE_BUTTON);
            icon->set_pixel_size(24);
            countButton_.set_image(*icon);
            countButton_.set_always_show_image(true);
            countButton_.set_tooltip_text("Count coins and bills");
            countButton_.get_accessible()->set_name("Count coins and bills");
            // The button takes the focus before the dialog opens, so the counted field has lost it
            // by then. When canCount() says no, the click does nothing more.
            countButton_.signal_clicked().connect([this] {
                if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel())) {
                    window->set_focus(countButton_);
                }
                if (state_->canCount()) {
                    DialogHelper::qtyDialog(context(), CountingDialog::Which::closing);
                }
            });
            cell->pack_start(counted_, Gtk::PACK_SHRINK);
            cell->pack_start(countButton_, Gtk::PACK_SHRINK);
            table->attach(*cell, 2 * (kWide + 1), top, kWide, 1);
            difference_.set_name("differenceText");
            difference_.get_style_context()->add_class("pos-closing-difference");
            table->attach(difference_, 3 * (kWide + 1), top, kWide, 1);
        } else {
            table->attach(cellLabel(text(row.counted, header), "rowCounted" + suffix, css, 0.5F),
                          2 * (kWide + 1), top, kWide, 1);
            table->attach(
                cellLabel(text(row.difference, header), "rowDifference" + suffix, css, 0.5F),
                3 * (kWide + 1), top, kWide, 1);
        }
    }
    // The narrow gap columns hold nothing but still take their share.
    for (int gap = kWide; gap < kColumns; gap += kWide + 1) {
        table->attach(*Gtk::make_managed<Gtk::Label>(""), gap, 0);
    }
    into.pack_start(*table, Gtk::PACK_SHRINK);
}

// Copies the state's texts into the widgets after each change, whether typed here or made
// elsewhere, so the state stays the one source of the count, the notes and the difference.
void ClosingBalanceScreen::refresh() {
    counted_.show(state_->amountText());
    notes_.show(state_->notesText());
    difference_.set_text(state_->differenceText());
}

// Shows the figures, waits for the answer and, after a yes, passes the closing body on. The
// figures are copied before the wait, and the line helper, which uses this, runs only while the
// dialog's text is put together, so neither reaches for a screen that has gone meanwhile.
Task<void> ClosingBalanceScreen::confirmClose() {
    auto alive = this->alive();
    const ClosingFigures figures = state_->figures();
    const auto line = [this](const char* key, const std::string& amount) {
        return context().translate(key) + ": " + amount;
    };
    auto asking = context().confirm({.name = "closeSessionDialog",
                                     .title = context().translate("closeSession"),
                                     .content = line("counted", figures.counted) + "\n" +
                                                line("expected", figures.expected) + "\n" +
                                                line("difference", figures.difference),
                                     .cancel = context().translate("cancel"),
                                     .yes = context().translate("closeSession")});
    // The order of the tests counts: the dialog's answer is awaited first, then the token tells
    // whether the screen still exists, and only then may steps_, a member, be read. Cancelling, a
    // vanished screen and a missing step all end here with nothing sent.
    if (!co_await asking || !alive || !steps_.closeSession) {
        co_return;
    }
    steps_.closeSession(state_->closeSession());
}

// Prints the count as it stands, before any closing: the reply, the amount and the notes all come
// from the state. With nobody selected, or a cashier without a name, the cashier is an empty text.
void ClosingBalanceScreen::print() {
    ShiftSummary summary;
    summary.close = state_->reply();
    summary.countedCash = state_->amount();
    summary.notes = state_->notesText();
    const auto& cashier = context().read<UserProvider>().selectedUser();
    summary.cashier = cashier ? cashier->name.value_or("") : "";
    printShiftSummary(context(), std::move(summary));
}

// Static, because no closing screen exists while it waits. The opener can go away during either
// wait, so its token is tested before busy or context is used again. A failed read, a failed fetch
// and an empty reply all leave reply unset and end in the same message.
Task<void> ClosingBalanceScreen::open(ScreenContext& context, LifetimeGuard::Token opener,
                                      std::optional<std::int64_t> configId,
                                      std::function<void(bool)> busy) {
    busy(true);
    std::optional<CashClose> reply;
    std::int64_t id = configId.value_or(0);
    try {
        if (!configId) {
            auto reading = context.flows().prefs.getConfigId();
            id = co_await reading;
        }
        auto fetching = CashControlBloc::getCashCloseData(context.flows(), id);
        reply = co_await fetching;
    } catch (const std::exception& error) {
        g_debug("getCashClose failed: %s", error.what());
    }
    if (!opener) {
        co_return;
    }
    busy(false);
    if (!reply) {
        // The cashier pressed close: say why nothing opens.
        context.showSnackBar(context.translate(kCashCloseNeedsBackOffice), SnackKind::red);
        co_return;
    }
    Steps steps{
        .closeSession =
            [&context, opener, id](CashCloseBody body) {
                issue(closeSessionStep(context, opener, id, std::move(body)));
            },
        .keepOpen = [&context] { keepSessionOpen(context); },
    };
    // The push is started but not awaited, so the caller's task does not last as long as the
    // screen stays open.
    issue(context.navigator().push(
        std::make_unique<ClosingBalanceScreen>(std::move(*reply), id, std::move(steps))));
}

// Sends the body under the overlay, then leaves in one of two ways. Success replaces every screen,
// overlay included; a refusal or a missing reply pops the overlay, and the closing screen below
// can be used again. If the opener has gone by the time the answer comes, nothing on screen is
// touched.
Task<void> ClosingBalanceScreen::closeSessionStep(ScreenContext& context,
                                                  LifetimeGuard::Token opener,
                                                  std::int64_t configId, CashCloseBody body) {
    auto& navigator = context.navigator();
    DialogHelper::showProgressDialog(navigator);
    auto sending = CashControlBloc::submitClosing(context.flows(), configId, std::move(body));
    const auto reply = co_await sending;
    if (!opener) {
        co_return;
    }
    if (reply) {
        context.snackBars().removeCurrentSnackBar();
        context.showSnackBar(reply->message, SnackKind::black);
    }
    if (reply && reply->success) {
        keepSessionOpen(context);
    } else {
        navigator.pop();
    }
}

void ClosingBalanceScreen::keepSessionOpen(ScreenContext& context) {
    issue(context.navigator().replaceAll(ShopSelection::create(context.flows())));
}

}  // namespace pos
