/*
 * Builds the sign-in screen and keeps its widgets in step with a LoginState. The entries write
 * their text into the state, the state's changed signal calls refresh(), and refresh() copies the
 * state back into visibility, labels and the button's animation. login() turns away empty fields,
 * awaits the state's outcome and then either replaces the page by the shop selection or shows the
 * refusal. Button and spinner share one row and take turns with isLoading().
 */
#include "screens/login/login_page.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "constants/common_colors.h"
#include "customWidgets/rounded_button.h"
#include "customWidgets/text_view.h"
#include "engine/fade_in.h"
#include "engine/navigator.h"
#include "engine/screen_context.h"
#include "screens/shopSelectionDashboard/shop_selection.h"

namespace pos {

// The login button's width and corner radius follow the state's animation.
class LoginButton : public RoundedButton {
  public:
    // This radius is only the starting value; applyButtonLook() sets it again from the state.
    LoginButton() : RoundedButton(LoginState::kButtonRadius) {
        get_style_context()->add_class("pos-login-button");
    }
};

namespace {

constexpr int kFieldSides = 36;
constexpr int kButtonHeight = 50;

// Sets both the widget's name and the name a screen reader speaks, which a picture or a bare entry
// would not have by itself.
void named(Gtk::Widget& widget, const char* name, const std::string& accessible) {
    widget.set_name(name);
    widget.get_accessible()->set_name(accessible);
}

}  // namespace

std::unique_ptr<LoginPage> LoginPage::create(ScreenContext& context) {
    const auto& settings = context.services().settings();
    return std::make_unique<LoginPage>(context.flows(), settings.loginUser, settings.loginPassword);
}

// services_ copies the services before state_ takes them by move. Members are initialised in the
// order the class declares them, so services_ has to stay declared ahead of state_.
LoginPage::LoginPage(FlowServices services, std::string user, std::string password)
    : services_(services),
      state_(std::move(services), std::move(user), std::move(password)),
      // Until the page has its size: the till's usual landscape window.
      background_(backgroundFor(1280, 720), AssetPicture::Fit::fill),
      card_(Gtk::ORIENTATION_VERTICAL),
      buttonBox_(Gtk::ORIENTATION_HORIZONTAL),
      spinner_(CommonColors::backgroundColor) {
    set_name("LoginPage");
    add(overlay_);
    overlay_.add(background_);
    background_.set_name("loginBackground");
    // buildCard() creates button_, so it has to run before refresh() and applyButtonLook(), which
    // use the pointer without a check.
    overlay_.add_overlay(buildCard());
    // The false connects placeCard() ahead of the overlay's default placement, so it decides first
    // and its true ends the matter.
    overlay_.signal_get_child_position().connect(sigc::mem_fun(*this, &LoginPage::placeCard),
                                                 false);
    state_.signalChanged().connect(sigc::mem_fun(*this, &LoginPage::refresh));
    refresh();
    applyButtonLook();
    show_all();
    spinner_.set_visible(state_.isLoading());
}

const char* LoginPage::backgroundFor(int width, int height) {
    return width > height ? "assets/images/full_screen_bg.png"
                          : "assets/images/full_screen_bg_v.png";
}

LoginPage::~LoginPage() {
    // onTick() sets the id back to 0 when it ends by itself, so only a callback that is still
    // registered is removed here.
    if (tickId_ != 0) {
        remove_tick_callback(tickId_);
    }
}

Gtk::Box& LoginPage::buildCard() {
    card_.set_name("loginCard");
    card_.get_style_context()->add_class("pos-login-card");
    card_.pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
    // Scrolls up and down only; sideways the card has to be as wide as its content.
    scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    content->set_valign(Gtk::ALIGN_CENTER);
    scroller_.add(*content);

    auto* logo =
        Gtk::make_managed<AssetPicture>("assets/images/logo.png", AssetPicture::Fit::cover);
    named(*logo, "loginLogo", "logo");
    logo->set_size_request(58, 58);
    logo->set_halign(Gtk::ALIGN_CENTER);
    content->pack_start(*logo, Gtk::PACK_SHRINK);
    auto* title =
        Gtk::make_managed<TextView>(kTitle, TextView::Options{.topMargin = 4,
                                                              .textSize = 22,
                                                              .setBold = true,
                                                              .textAlign = TextAlign::center,
                                                              .name = "loginTitle"});
    title->set_halign(Gtk::ALIGN_CENTER);
    content->pack_start(*title, Gtk::PACK_SHRINK);

    // Lays out one entry with its error line beneath. The error is kept out of show_all(), so
    // refresh() alone decides when it is seen.
    auto field = [&](Gtk::Entry& entry, Gtk::Label& error, int top) {
        entry.set_margin_start(kFieldSides);
        entry.set_margin_end(kFieldSides);
        entry.set_margin_top(top);
        entry.get_style_context()->add_class("pos-login-field");
        content->pack_start(entry, Gtk::PACK_SHRINK);
        error.set_xalign(0.0F);
        error.set_margin_start(kFieldSides + 12);
        error.set_margin_end(kFieldSides);
        error.get_style_context()->add_class("pos-field-error");
        error.set_no_show_all(true);
        content->pack_start(error, Gtk::PACK_SHRINK);
    };
    field(userField_, userError_, 22);
    // The text goes in before the changed handler is connected, so the pre-fill does not come back
    // to the state as typing. The password field keeps the same order.
    userField_.set_text(state_.userName());
    userField_.set_icon_from_icon_name("mail-unread-symbolic", Gtk::ENTRY_ICON_PRIMARY);
    userField_.set_input_purpose(Gtk::INPUT_PURPOSE_EMAIL);
    named(userField_, "loginUser", "User name");
    userError_.set_name("loginUserError");
    userField_.signal_changed().connect([this] { state_.setUserName(userField_.get_text()); });

    field(passwordField_, passwordError_, 14);
    passwordField_.set_text(state_.password());
    passwordField_.set_invisible_char(U'\u2022');
    passwordField_.set_icon_from_icon_name("security-high-symbolic", Gtk::ENTRY_ICON_PRIMARY);
    passwordField_.set_icon_activatable(true, Gtk::ENTRY_ICON_SECONDARY);
    named(passwordField_, "loginPassword", "Password");
    passwordError_.set_name("loginPasswordError");
    passwordField_.signal_changed().connect(
        [this] { state_.setPassword(passwordField_.get_text()); });
    // Only the icon at the end of the field toggles the password; the one at the start is
    // decoration.
    passwordField_.signal_icon_press().connect([this](Gtk::EntryIconPosition position, auto*) {
        if (position == Gtk::ENTRY_ICON_SECONDARY) {
            state_.togglePasswordHidden();
        }
    });
    // Enter in either field presses the button, as at any desktop login.
    userField_.signal_activate().connect([this] { issue(login()); });
    passwordField_.signal_activate().connect([this] { issue(login()); });

    // The row asks for the button's height itself, so it does not collapse when the button is
    // hidden for the spinner.
    buttonBox_.set_size_request(-1, kButtonHeight);
    buttonBox_.set_margin_top(14);
    buttonBox_.set_margin_bottom(22);
    buttonBox_.set_halign(Gtk::ALIGN_CENTER);
    // The button is managed: the box it is packed into owns it, and button_ only points to it.
    button_ = Gtk::make_managed<LoginButton>();
    named(*button_, "loginButton", LoginState::kLoginLabel);
    button_->signal_clicked().connect([this] { issue(login()); });
    buttonBox_.pack_start(*button_, Gtk::PACK_SHRINK);
    named(spinner_, "loginProgress", "Signing in");
    spinner_.set_valign(Gtk::ALIGN_CENTER);
    spinner_.set_no_show_all(true);
    buttonBox_.pack_start(spinner_, Gtk::PACK_SHRINK);
    content->pack_start(buttonBox_, Gtk::PACK_SHRINK);
    return card_;
}

// The texts come from context(), so they are set here and not in the constructor.
void LoginPage::onAttached() {
    setTexts();
    // The desktop's choice: without animations the button takes its new look at once.
    state_.setAnimated(animationsEnabled(*this));
}

void LoginPage::setTexts() {
    userField_.set_placeholder_text(context().translate("emailPlaceholder"));
    passwordField_.set_placeholder_text(context().translate("passwordPlaceholder"));
    userError_.set_text(context().translate("pleaseFillField"));
    passwordError_.set_text(context().translate("pleaseFillField"));
}

// Sets each widget outright from the state and toggles nothing, so it can run after any change and
// any number of times.
void LoginPage::refresh() {
    // An error line shows whenever its field is empty, even before the first attempt to log in.
    userError_.set_visible(state_.userName().empty());
    passwordError_.set_visible(state_.password().empty());
    const bool hidden = state_.passwordHidden();
    passwordField_.set_visibility(!hidden);
    // Hidden: no smart dashes or quotes; shown: the keyboard for visible passwords.
    passwordField_.set_input_purpose(hidden ? Gtk::INPUT_PURPOSE_PASSWORD
                                            : Gtk::INPUT_PURPOSE_FREE_FORM);
    passwordField_.set_input_hints(Gtk::INPUT_HINT_NO_SPELLCHECK | Gtk::INPUT_HINT_NO_EMOJI);
    passwordField_.set_icon_from_icon_name(
        hidden ? "view-conceal-symbolic" : "view-reveal-symbolic", Gtk::ENTRY_ICON_SECONDARY);
    passwordField_.set_icon_tooltip_text(hidden ? "Show password" : "Hide password",
                                         Gtk::ENTRY_ICON_SECONDARY);
    button_->set_label(state_.buttonLabel());
    button_->set_visible(!state_.isLoading());
    spinner_.set_visible(state_.isLoading());
    startAnimation();
}

// Takes over the current look at once, which is all that is needed without animation. A tick
// callback is added only when none is registered, so a change in the middle of an animation does
// not start a second one.
void LoginPage::startAnimation() {
    applyButtonLook();
    if (state_.isAnimating() && tickId_ == 0) {
        tickId_ = add_tick_callback(sigc::mem_fun(*this, &LoginPage::onTick));
    }
}

bool LoginPage::onTick(const Glib::RefPtr<Gdk::FrameClock>&) {
    // The look is applied before the check, so the tick that finds the animation over still
    // updates the button.
    applyButtonLook();
    if (state_.isAnimating()) {
        return true;
    }
    // Returning false removes the callback. With the id at 0 a later change can register a new
    // one, and the destructor has nothing to remove.
    tickId_ = 0;
    return false;
}

void LoginPage::applyButtonLook() {
    button_->set_size_request(static_cast<int>(std::lround(state_.buttonWidth())), kButtonHeight);
    button_->setRadius(state_.buttonRadius());
}

void LoginPage::on_size_allocate(Gtk::Allocation& allocation) {
    Gtk::EventBox::on_size_allocate(allocation);
    // Chosen anew at each allocation: 1280 by 720 takes the landscape picture, while 720 by 1280
    // and also a square take the other.
    background_.setAsset(backgroundFor(allocation.get_width(), allocation.get_height()));
}

bool LoginPage::placeCard(Gtk::Widget* child, Gdk::Rectangle& allocation) {
    // False leaves any other child to the overlay's own placement.
    if (child != &card_) {
        return false;
    }
    const int width = overlay_.get_allocated_width();
    const int height = overlay_.get_allocated_height();
    int minimum = 0, natural = 0, minimumHeight = 0;
    card_.get_preferred_width(minimum, natural);
    card_.get_preferred_height(minimumHeight, natural);
    // Half the width, or five sixths of it up to kNarrowUpTo: 1280 gives a card of 640, and 600
    // gives 500. The card's own minimum wins when it is larger.
    const double share = width > kNarrowUpTo ? 2.0 : 1.2;
    const int cardWidth = std::max(minimum, static_cast<int>(width / share));
    const int cardHeight = std::max(minimumHeight, kCardHeight);
    allocation =
        Gdk::Rectangle((width - cardWidth) / 2, (height - cardHeight) / 2, cardWidth, cardHeight);
    return true;
}

bool LoginPage::on_button_press_event(GdkEventButton* event) {
    // A tap beside the fields takes the keyboard away from them.
    removeFocus();
    return Gtk::EventBox::on_button_press_event(event);
}

void LoginPage::removeFocus() {
    // Outside a window the topmost widget is not a Gtk::Window; the cast then gives null and
    // nothing happens.
    if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel())) {
        window->unset_focus();
    }
}

Task<void> LoginPage::login() {
    // Taken before the wait, so that the code after it can tell whether the page still exists.
    auto alive = this->alive();
    // An empty field refuses the login: the typing goes to it.
    if (state_.userName().empty() || state_.password().empty()) {
        (state_.userName().empty() ? userField_ : passwordField_).grab_focus();
        co_return;
    }
    removeFocus();
    auto pressing = state_.onLoginPressed();
    auto outcome = co_await pressing;
    // The page may have gone during the wait, so this is tested before any member is used. Without
    // an outcome there is neither a login nor a refusal to show.
    if (!alive || !outcome) {
        co_return;
    }
    if (outcome->loggedIn) {
        // The page is replaced through afterFrame() and not right here, where this coroutine is
        // still running on it.
        afterFrame(
            [this] { issue(context().navigator().replace(ShopSelection::create(services_))); });
        co_return;
    }
    auto& snacks = context().snackBars();
    // The earlier message goes first, so a second refusal takes its place.
    snacks.removeCurrentSnackBar();
    // A refusal without a message of its own falls back to the general text.
    snacks.showSnackBar(outcome->message.value_or(context().translate("somethingWentWrong")),
                        SnackKind::red);
    // A refused login: the password again, from the keyboard.
    passwordField_.grab_focus();
}

}  // namespace pos
