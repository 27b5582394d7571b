/*
 * Builds the form for creating or editing a customer, together with its animated submit button.
 * The constructor only lays out widgets; attaching creates the state, fills the inputs from it and
 * connects the signals. From then on edits flow into the state, and the state's change signal
 * leads back to a redraw of the country selector, button and spinner. Since filling the selector
 * also emits change signals, a shared flag tells the form's own writes from the user's. Submitting
 * waits on the state and either closes the page with the saved customer or shows a message.
 */
#include "screens/customer/customer_form.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "constants/common_colors.h"
#include "engine/fade_in.h"
#include "engine/navigator.h"
#include "engine/screen_context.h"
#include "providers/country_notifier.h"

namespace pos {
namespace {

// Used for both the button and the box around it, so the row keeps its height while the spinner
// stands in for the button.
constexpr int kButtonHeight = 50;
constexpr int kSides = 24;

// Slow at both ends, as a pressed button settles.
double easeInOut(double share) {
    // The last frame usually lands past the end, so clamping makes it finish exactly on target.
    // The halves mirror each other and meet at 0.5: a share of 0.25 gives 0.0625, and 0.75 gives
    // 0.9375.
    share = std::clamp(share, 0.0, 1.0);
    return share < 0.5 ? 4 * share * share * share : 1 - std::pow(-2 * share + 2, 3) / 2;
}

}  // namespace

CustomerFormButton::CustomerFormButton() : RoundedButton(0) {
    get_style_context()->add_class("pos-customer-form-button");
}

// Compares with the target, not the current look, so repeated refreshes with the same goal do not
// restart a running animation. A negative width_ means nothing has been applied yet, so there is
// no look to start from.
void CustomerFormButton::lookTo(double width, double radius, bool animate) {
    if (width == toWidth_ && radius == toRadius_) {
        return;
    }
    toWidth_ = width;
    toRadius_ = radius;
    if (!animate || width_ < 0) {
        apply(width, radius);
        return;
    }
    // Starting from the look now drawn lets a change of target midway continue without a jump. The
    // parameter hides the inherited radius(), hence the qualified call.
    fromWidth_ = width_;
    fromRadius_ = RoundedButton::radius();
    // A negative start makes the next tick take its own frame time as zero. A callback that is
    // still registered is reused, so two never run at once.
    start_ = -1;
    if (tickId_ == 0) {
        tickId_ = add_tick_callback(sigc::mem_fun(*this, &CustomerFormButton::onTick));
    }
}

bool CustomerFormButton::onTick(const Glib::RefPtr<Gdk::FrameClock>& clock) {
    const std::int64_t now = clock->get_frame_time();
    if (start_ < 0) {
        start_ = now;
    }
    // Frame time is in microseconds, so the duration is converted to match. Going from width 200
    // to 100, a share of 0.25 eases to 0.0625 and gives 193.75, requested as 194 pixels.
    const double share = static_cast<double>(now - start_) /
                         std::chrono::microseconds(CustomerFormState::kAnimation).count();
    const double eased = easeInOut(share);
    apply(fromWidth_ + (toWidth_ - fromWidth_) * eased,
          fromRadius_ + (toRadius_ - fromRadius_) * eased);
    if (share < 1.0) {
        return true;
    }
    // Returning false removes the callback; the id must be cleared with it, or the next lookTo()
    // would register none and stand still.
    tickId_ = 0;
    return false;
}

void CustomerFormButton::apply(double width, double radius) {
    // Keeps the unrounded width, so an animation that starts here loses no fraction.
    width_ = width;
    set_size_request(static_cast<int>(std::lround(width)), kButtonHeight);
    setRadius(radius);
}

CustomerForm::CustomerForm(std::optional<Customer> edited)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      edited_(std::move(edited)),
      appBar_("", [this] { context().navigator().goBack(); }),
      spinner_(CommonColors::backgroundColor) {
    appBar_.set_name("customerFormAppBar");
    appBar_.title().set_name("customerFormTitle");
    pack_start(appBar_, Gtk::PACK_SHRINK);

    scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroller_.add(content_);
    content_.set_margin_start(kSides);
    content_.set_margin_end(kSides);
    content_.set_margin_top(12);
    content_.set_margin_bottom(24);
    content_.get_style_context()->add_class("pos-customer-form");
    // Labels, inputs and kFields share one index, while input() indexes by the enum value. The
    // order of kFields must therefore match the enum.
    for (std::size_t i = 0; i < CustomerFormInputs::kFields.size(); ++i) {
        const char* key = CustomerFormInputs::labelKey(CustomerFormInputs::kFields[i]);
        labels_[i].set_xalign(0.0F);
        labels_[i].set_name(std::string(key) + "Label");
        labels_[i].get_style_context()->add_class("pos-customer-form-label");
        entries_[i].set_name(key);
        labels_[i].set_mnemonic_widget(entries_[i]);
        content_.pack_start(labels_[i], Gtk::PACK_SHRINK);
        content_.pack_start(entries_[i], Gtk::PACK_SHRINK);
    }
    input(CustomerFormInputs::Field::Email).set_input_purpose(Gtk::INPUT_PURPOSE_EMAIL);
    input(CustomerFormInputs::Field::Phone).set_input_purpose(Gtk::INPUT_PURPOSE_PHONE);

    countryLabel_.set_xalign(0.0F);
    countryLabel_.set_name("countryLabel");
    countryLabel_.get_style_context()->add_class("pos-customer-form-label");
    countries_.set_name("countrySelector");
    countryLabel_.set_mnemonic_widget(countries_);
    // The create form's selector is an outlined field; the edit form's is as wide as the form.
    countries_.set_halign(edited_ ? Gtk::ALIGN_FILL : Gtk::ALIGN_START);
    countries_.get_style_context()->add_class(edited_ ? "pos-customer-country-wide"
                                                      : "pos-customer-country-outlined");
    content_.pack_start(countryLabel_, Gtk::PACK_SHRINK);
    content_.pack_start(countries_, Gtk::PACK_SHRINK);

    buttonBox_.set_size_request(-1, kButtonHeight);
    buttonBox_.set_margin_top(20);
    buttonBox_.set_halign(Gtk::ALIGN_CENTER);
    // The box owns the managed button once it is packed; button_ is only a pointer to it.
    button_ = Gtk::make_managed<CustomerFormButton>();
    button_->set_name("customerFormButton");
    button_->lookTo(buttonWidth(), kStartRadius, false);
    buttonBox_.pack_start(*button_, Gtk::PACK_SHRINK);
    spinner_.set_name("customerFormProgress");
    spinner_.set_valign(Gtk::ALIGN_CENTER);
    // Keeps the show_all() below from revealing the spinner before anything is being awaited.
    spinner_.set_no_show_all(true);
    buttonBox_.pack_start(spinner_, Gtk::PACK_SHRINK);
    content_.pack_start(buttonBox_, Gtk::PACK_SHRINK);

    pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
    show_all();
    // No selector until the country list is there.
    countryLabel_.set_no_show_all(true);
    countries_.set_no_show_all(true);
    countryLabel_.hide();
    countries_.hide();
}

CustomerForm::~CustomerForm() = default;

// The edit form's width follows drawnPressed_, so that flag has to be updated before this is
// called.
double CustomerForm::buttonWidth() const {
    if (!edited_) {
        return kCreateButtonWidth;
    }
    return drawnPressed_ ? CustomerFormState::kPressedEditButtonWidth
                         : CustomerFormState::kEditButtonWidth;
}

void CustomerForm::onAttached() {
    auto flows = context().flows();
    state_ = edited_ ? std::make_unique<CustomerFormState>(flows, *edited_)
                     : std::make_unique<CustomerFormState>(flows);
    const auto title = context().translate(state_->titleKey());
    appBar_.title().set_text(title);
    get_accessible()->set_name(title);

    filling_ = true;
    for (std::size_t i = 0; i < CustomerFormInputs::kFields.size(); ++i) {
        const auto field = CustomerFormInputs::kFields[i];
        const auto label = context().translate(CustomerFormInputs::labelKey(field));
        labels_[i].set_text(label);
        entries_[i].set_placeholder_text(label);
        entries_[i].get_accessible()->set_name(label);
        entries_[i].set_text(state_->text(field));
        keep(entries_[i].signal_changed().connect([this, i, field] {
            if (!filling_) {
                state_->setText(field, entries_[i].get_text());
            }
        }));
        // Enter in any input presses the button.
        keep(entries_[i].signal_activate().connect([this] { issue(submit()); }));
    }
    filling_ = false;
    const auto country = context().translate("country");
    countryLabel_.set_text(country);
    countries_.get_accessible()->set_name(country);
    keep(countries_.signal_changed().connect([this] {
        const int active = countries_.get_active_row_number();
        // With no active row the number is -1, which the cast would turn into a huge index.
        if (!filling_ && active >= 0) {
            state_->chooseCountry(static_cast<std::size_t>(active));
        }
    }));
    keep(button_->signal_clicked().connect([this] { issue(submit()); }));
    keep(state_->signalChanged().connect(sigc::mem_fun(*this, &CustomerForm::refresh)));

    auto& notifier = context().read<CountryNotifier>();
    keep(notifier.signalChanged().connect(
        [this, &notifier] { state_->setCountries(notifier.countries()); }));
    // Takes the list as it stands now; the connection above brings later changes. The refresh
    // after it draws the form whether or not this call signalled a change.
    state_->setCountries(notifier.countries());
    refresh();
}

void CustomerForm::on_map() {
    Gtk::Box::on_map();
    entries_.front().grab_focus();
}

void CustomerForm::showCountries() {
    const auto& list = state_->countries();
    // Clearing the rows and setting the active one emit the changed signal; without the flag that
    // would be passed to chooseCountry() as the user's choice.
    filling_ = true;
    if (static_cast<std::size_t>(countries_.get_model()->children().size()) != list.size()) {
        countries_.remove_all();
        for (const auto& country : list) {
            // A country without a name still gets a row, because row numbers serve as indexes into
            // the state's list.
            countries_.append(country.name.value_or(""));
        }
    }
    const auto index = state_->selectedCountryIndex();
    countries_.set_active(index ? static_cast<int>(*index) : -1);
    filling_ = false;
    countryLabel_.set_visible(state_->hasCountries());
    countries_.set_visible(state_->hasCountries());
}

void CustomerForm::refresh() {
    if (!state_) {
        return;
    }
    showCountries();
    button_->set_label(state_->buttonLabel());
    button_->get_accessible()->set_name(state_->isEdit() ? CustomerFormState::kSaveLabel
                                                         : CustomerFormState::kCreateLabel);
    // Set before buttonWidth() reads it in the next statement.
    drawnPressed_ = state_->isPressed();
    button_->lookTo(buttonWidth(), drawnPressed_ ? CustomerFormState::kPressedRadius : kStartRadius,
                    animationsEnabled(*this));
    button_->set_visible(!state_->isWaiting());
    spinner_.set_visible(state_->isWaiting());
}

Task<void> CustomerForm::submit() {
    // The page may be destroyed during the wait, so the token is taken first and tested before any
    // member is touched again.
    auto alive = this->alive();
    if (!state_) {
        co_return;
    }
    auto pressing = state_->handleCreateButtonClick();
    auto outcome = co_await pressing;
    if (!alive) {
        co_return;
    }
    if (outcome.saved) {
        context().navigator().pop(std::optional<Customer>(std::move(outcome.saved)));
        co_return;
    }
    // Without a saved customer the form stays open with its inputs; an outcome that has no message
    // either ends silently. The current snack bar is removed first so that the new message does
    // not wait behind it.
    if (outcome.message) {
        auto& snacks = context().snackBars();
        snacks.removeCurrentSnackBar();
        snacks.showSnackBar(context().translate(*outcome.message), SnackKind::red);
    }
}

}  // namespace pos
