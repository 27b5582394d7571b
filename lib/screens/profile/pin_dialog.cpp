/*
 * Asks for a cashier's PIN and has UserProvider switch to that cashier; the dialog pops with true
 * after a switch and with false on Cancel. OK or Enter starts check, which awaits the provider's
 * answer and keeps its message in said_. showState draws the dialog from the provider's current
 * state, whether called by its change signal, by check or by the one-second timer that counts down
 * a lock-out.
 */
#include "screens/profile/pin_dialog.h"

#include <algorithm>
#include <any>
#include <utility>

#include "engine/navigator.h"
#include "engine/screen_context.h"
#include "providers/user_provider.h"

namespace pos {
namespace {

constexpr int kLongestPin = 12;
constexpr const char* kChecking = "Checking the PIN ...";
constexpr const char* kWrongPin = "Wrong PIN. The cashier was not changed.";
constexpr const char* kNotChecked = "The PIN could not be checked. Please try again.";
constexpr const char* kNotACashier = "This cashier no longer works at this shop.";

std::string lockedText(std::chrono::seconds left) {
    return "Too many wrong PINs. Try again in " + std::to_string(left.count()) + " s.";
}

}  // namespace

PinDialog::PinDialog(User cashier)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 16), cashier_(std::move(cashier)) {
    set_name("pinDialog");
    get_style_context()->add_class("pos-dialog");
    get_style_context()->add_class("pos-pin-dialog");
    set_halign(Gtk::ALIGN_CENTER);
    set_valign(Gtk::ALIGN_CENTER);

    title_.set_name("dialogTitle");
    title_.set_text("PIN of " + cashier_.name.value_or(""));
    title_.set_xalign(0.0F);
    title_.get_style_context()->add_class("pos-dialog-title");

    entry_.set_name("pinEntry");
    entry_.set_visibility(false);
    entry_.set_input_purpose(Gtk::INPUT_PURPOSE_PIN);
    entry_.set_max_length(kLongestPin);
    entry_.signal_activate().connect(sigc::mem_fun(*this, &PinDialog::onOk));
    entry_.get_accessible()->set_name("PIN");
    // Digits only.
    entry_.signal_insert_text().connect(
        [this](const Glib::ustring& text, int*) {
            // Refuses the whole insertion if one character isn't a digit: pasting "12a4" adds
            // nothing. The handler is connected to run before the default one, so stopping the
            // signal keeps the text out.
            if (!std::all_of(text.begin(), text.end(),
                             [](gunichar c) { return c >= '0' && c <= '9'; })) {
                entry_.signal_insert_text().emission_stop();
            }
        },
        false);

    spinner_.set_name("pinChecking");
    message_.set_name("pinMessage");
    message_.set_xalign(0.0F);
    message_.set_line_wrap(true);
    message_.set_max_width_chars(36);
    message_.get_style_context()->add_class("pos-pin-message");
    status_.pack_start(spinner_, Gtk::PACK_SHRINK);
    status_.pack_start(message_, Gtk::PACK_EXPAND_WIDGET);

    cancel_.set_name("pinCancel");
    cancel_.set_label("Cancel");
    cancel_.get_style_context()->add_class("pos-outlined-button");
    cancel_.signal_clicked().connect([this] { context().navigator().pop(std::any(false)); });
    ok_.set_name("pinOk");
    ok_.set_label("OK");
    ok_.set_can_default(true);
    ok_.get_style_context()->add_class("pos-accent-button");
    ok_.signal_clicked().connect(sigc::mem_fun(*this, &PinDialog::onOk));
    buttons_.set_halign(Gtk::ALIGN_END);
    buttons_.pack_start(cancel_, Gtk::PACK_SHRINK);
    buttons_.pack_start(ok_, Gtk::PACK_SHRINK);

    pack_start(title_, Gtk::PACK_SHRINK);
    pack_start(entry_, Gtk::PACK_SHRINK);
    pack_start(status_, Gtk::PACK_SHRINK);
    pack_start(buttons_, Gtk::PACK_SHRINK);
    show_all();
    // Set after show_all so that a later show_all from outside can't reveal the spinner; showState
    // alone decides when it is seen.
    spinner_.set_no_show_all(true);
}

PinDialog::~PinDialog() = default;

void PinDialog::onAttached() {
    keep(context().read<UserProvider>().signalChanged().connect(
        sigc::mem_fun(*this, &PinDialog::showState)));
    // The signal reports only later changes, so a check or lock-out already under way is drawn
    // now.
    showState();
}

void PinDialog::onDetached() {
    // The timer's callback uses this dialog, so it must not fire after detaching. Clearing the
    // flag lets a later attach start the timer again.
    ticker_.cancel();
    tickerArmed_ = false;
}

void PinDialog::on_map() {
    Gtk::Box::on_map();
    // A default button and keyboard focus need the surrounding window, which the constructor
    // doesn't have yet.
    ok_.grab_default();
    entry_.grab_focus();
}

void PinDialog::showState() {
    if (!attached()) {
        return;
    }
    const auto& users = context().read<UserProvider>();
    // A running check takes precedence over a lock-out, and a lock-out over the last result.
    const bool checking = users.isCheckingPin();
    const auto locked = users.lockOutRemaining();
    spinner_.set_visible(checking);
    if (checking) {
        spinner_.start();
    } else {
        spinner_.stop();
    }
    entry_.set_sensitive(!checking);
    ok_.set_sensitive(!checking);
    if (checking) {
        message_.set_text(kChecking);
    } else if (locked > std::chrono::seconds(0)) {
        // Dropped so that an old result doesn't reappear when the lock-out ends.
        said_.clear();
        message_.set_text(lockedText(locked));
        // Change signals can bring further calls within the same second; the flag keeps them from
        // starting a second timer.
        if (!tickerArmed_) {
            tickerArmed_ = true;
            ticker_ = context().clock().schedule(std::chrono::seconds(1), [this] { tick(); });
        }
    } else {
        message_.set_text(said_);
    }
}

void PinDialog::tick() {
    // Cleared first so that showState can schedule the next second; the chain ends once no
    // lock-out time remains.
    tickerArmed_ = false;
    showState();
}

void PinDialog::onOk() {
    // Enter in the entry comes here too, even while OK is disabled, so a second check is turned
    // away here.
    if (!attached() || context().read<UserProvider>().isCheckingPin()) {
        return;
    }
    issue(check(entry_.get_text()));
}

// The PIN is taken by value because the coroutine goes on after its caller has returned.
Task<void> PinDialog::check(std::string pin) {
    // The dialog may be gone by the time the answer arrives. The token and the references are
    // taken before the wait, and members are used afterwards only if the token still holds.
    auto alive = this->alive();
    auto& users = context().read<UserProvider>();
    auto& navigator = context().navigator();
    auto checking = users.switchCashier(cashier_, std::move(pin));
    UserProvider::PinCheck outcome = UserProvider::PinCheck::Busy;
    try {
        outcome = co_await checking;
    } catch (const std::exception& error) {
        g_debug("PinDialog: %s", error.what());
        if (alive) {
            said_ = kNotChecked;
            showState();
        }
        co_return;
    }
    if (!alive) {
        co_return;
    }
    switch (outcome) {
        case UserProvider::PinCheck::Switched:
            // Something else may have been opened on top meanwhile, and pop would close that
            // instead.
            if (navigator.top() == this) {
                navigator.pop(std::any(true));
            }
            co_return;
        case UserProvider::PinCheck::WrongPin:
            said_ = kWrongPin;
            break;
        case UserProvider::PinCheck::NotACashier:
            said_ = kNotACashier;
            break;
        // No text is stored for these: showState takes the lock-out and its remaining time from
        // the provider.
        case UserProvider::PinCheck::LockedOut:
        case UserProvider::PinCheck::Busy:
            break;
    }
    entry_.set_text("");
    showState();
    // Comes after showState, because the entry was disabled during the check and can't take focus
    // until it is enabled again.
    entry_.grab_focus();
}

}  // namespace pos
