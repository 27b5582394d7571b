#include "screens/splash/splash_page.h"

#include <glib.h>

#include <exception>
#include <utility>

#include "constants/common_colors.h"
#include "customWidgets/common_widgets.h"
#include "engine/navigator.h"
#include "engine/screen_context.h"
#include "flows/request_messages.h"
#include "flows/splash/offline_mode.h"
#include "providers/category_provider.h"
#include "screens/dashboard/dash_board.h"
#include "screens/login/login_page.h"
#include "screens/shopSelectionDashboard/shop_selection.h"
#include "storage/data_folder_lock.h"

namespace pos {

SplashPage::SplashPage()
    : logo_("assets/images/logo.png", AssetPicture::Fit::cover),
      spinner_(CommonColors::backgroundColor) {
    set_name("SplashPage");
    background_.get_style_context()->add_class("pos-splash");
    add(background_);
    logo_.set_name("splashLogo");
    logo_.get_accessible()->set_name("logo");
    add_overlay(logo_);
    spinner_.set_name("splashProgress");
    spinner_.get_accessible()->set_name("Loading");
    add_overlay(spinner_);
    signal_get_child_position().connect(sigc::mem_fun(*this, &SplashPage::placeChild), false);
    background_.show();
    logo_.show();
    spinner_.show();
    firstDraw_ = signal_draw().connect(sigc::mem_fun(*this, &SplashPage::onFirstDraw), true);
}

SplashPage::~SplashPage() {
    firstDraw_.disconnect();
}

bool SplashPage::onFirstDraw(const Cairo::RefPtr<Cairo::Context>&) {
    // The first frame waits for no settings, preferences, database or network.
    firstDraw_.disconnect();
    if (!attached() || started_) {
        return false;
    }
    started_ = true;
    afterFrame([this] {
        startFlow();
        // Decoded while the start-up data comes in, so the login screen shows at once.
        AssetPicture::preload(
            LoginPage::backgroundFor(get_allocated_width(), get_allocated_height()));
    });
    return false;
}

void SplashPage::startFlow() {
    std::optional<FlowServices> services;
    try {
        services.emplace(context().flows());
    } catch (const DataFolderInUse& error) {
        // Another till on the same folder would race this one for the same rows.
        showStartFailure(error.what(), "");
        return;
    } catch (const std::exception& error) {
        // A data folder or database the till cannot open: the cashier sees the error panel and
        // can try again; the reason (the path and the system's words) is for support.
        g_message("The till cannot start: %s", error.what());
        showStartFailure(kSomethingWentWrong, error.what());
        return;
    }
    if (const std::string& problem = context().services().settings().problem; !problem.empty()) {
        // Read once at start: only mending the file and starting again can help.
        showError(kSettingsUnreadable, problem, false);
        return;
    }
    // A new flow starts the request again and reports LOADING first.
    bloc_ = std::make_unique<SplashBloc>(std::move(*services));
    bloc_->stream().listen([this, alive = alive()](const auto& response) {
        if (alive) {
            onResponse(response);
        }
    });
}

void SplashPage::showStartFailure(const std::string& message, const std::string& reason) {
    // On a retry the panel stays: its button is still emitting.
    if (!errorBox_) {
        showError(message, reason);
        return;
    }
    errorReason_->set_text(reason);
    errorReason_->set_visible(!reason.empty());
    errorBox_->show();
}

void SplashPage::onResponse(const Response<SplashResponse>& response) {
    switch (response.status) {
        case Status::LOADING:
            // Hidden, not dropped: the retry button that got here is still emitting.
            if (errorBox_) {
                errorBox_->hide();
            }
            logo_.show();
            spinner_.show();
            break;
        case Status::COMPLETED:
            if (!routed_) {
                routed_ = true;
                afterFrame([this] { issue(route()); });
            }
            break;
        case Status::ERROR:
            showError(response.message.value_or(""));
            if (bloc_->failureMayBeTheLoginKey()) {
                offerLoginAgain();
            }
            if (bloc_->backOfficeOutOfReach()) {
                issue(offerOffline());
            }
            break;
    }
}

void SplashPage::showError(const std::string& message, const std::string& reason, bool canRetry) {
    logo_.hide();
    spinner_.hide();
    clearError();
    ++errorPanels_;
    errorBox_ = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
    errorBox_->set_name("splashError");
    errorBox_->set_halign(Gtk::ALIGN_CENTER);
    errorBox_->set_valign(Gtk::ALIGN_CENTER);
    errorBox_->pack_start(*CommonWidgets::showErrorMessage(message), Gtk::PACK_SHRINK);
    errorReason_ = Gtk::make_managed<Gtk::Label>(reason);
    errorReason_->set_name("errorReason");
    errorReason_->set_selectable(true);
    errorReason_->set_line_wrap(true);
    errorReason_->set_max_width_chars(60);
    errorReason_->get_style_context()->add_class("pos-error-reason");
    errorBox_->pack_start(*errorReason_, Gtk::PACK_SHRINK);
    if (canRetry) {
        auto* retry = Gtk::make_managed<Gtk::Button>(kRetry);
        retry->set_name("splashRetry");
        retry->get_accessible()->set_name(kRetry);
        retry->get_style_context()->add_class("pos-accent-button");
        retry->set_halign(Gtk::ALIGN_CENTER);
        retry->signal_clicked().connect([this] { startFlow(); });
        errorBox_->pack_start(*retry, Gtk::PACK_SHRINK);
    }
    add_overlay(*errorBox_);
    errorBox_->show_all();
    errorReason_->set_visible(!reason.empty());
}

void SplashPage::clearError() {
    if (errorBox_) {
        Gtk::Container::remove(*errorBox_);
        errorBox_.reset();
        errorReason_ = nullptr;
    }
}

bool SplashPage::placeChild(Gtk::Widget* child, Gdk::Rectangle& allocation) {
    const int width = get_allocated_width();
    const int height = get_allocated_height();
    int minimum = 0, natural = 0;
    // Measured before every allocation, as GTK expects, even where the box is fixed.
    child->get_preferred_width(minimum, natural);
    child->get_preferred_height(minimum, natural);
    if (child == &logo_) {
        const int side = width > kNarrowUpTo ? kWideLogo : kNarrowLogo;
        allocation = Gdk::Rectangle((width - side) / 2, kLogoTop, side, side);
        return true;
    }
    if (child == &spinner_) {
        int spinnerWidth = 0, spinnerHeight = 0;
        child->get_preferred_width(minimum, spinnerWidth);
        child->get_preferred_height(minimum, spinnerHeight);
        allocation =
            Gdk::Rectangle((width - spinnerWidth) / 2, height - kSpinnerBottom - spinnerHeight,
                           spinnerWidth, spinnerHeight);
        return true;
    }
    return false;
}

void SplashPage::offerLoginAgain() {
    auto* again = Gtk::make_managed<Gtk::Button>(kLoginAgain);
    again->set_name("splashLoginAgain");
    again->set_halign(Gtk::ALIGN_CENTER);
    again->signal_clicked().connect([this] { issue(loginAgain()); });
    errorBox_->pack_start(*again, Gtk::PACK_SHRINK);
    again->show();
}

Task<void> SplashPage::offerOffline() {
    auto alive = this->alive();
    const int panel = errorPanels_;
    auto checking = bloc_->offlineSession();
    auto till = co_await checking;
    // A retry may have replaced the panel meanwhile.
    if (!alive || !till || !errorBox_ || panel != errorPanels_) {
        co_return;
    }
    const std::string label = context().translate(kContinueOffline);
    auto* offline = Gtk::make_managed<Gtk::Button>(label);
    offline->set_name("splashContinueOffline");
    offline->get_accessible()->set_name(label);
    offline->set_halign(Gtk::ALIGN_CENTER);
    offline->signal_clicked().connect([this, till = *till] { continueOffline(till); });
    errorBox_->pack_start(*offline, Gtk::PACK_SHRINK);
    offline->show();
}

void SplashPage::continueOffline(const StoredTill& till) {
    if (routed_) {
        return;
    }
    routed_ = true;
    OfflineStart::resume(till);
    // What a session start would have read in: the stored categories and price lists.
    auto& categories = context().read<CategoryProvider>();
    issue(categories.fetchDataFromDb());
    issue(categories.fetchPriceListDataFromDb());
    context().read<OfflineMode>().enter();
    context().showSnackBar(context().translate(kOfflineStarted), SnackKind::black);
    // No opening count is due: the dashboard asks for none.
    issue(context().navigator().replace(std::make_unique<DashBoard>(std::nullopt)));
}

Task<void> SplashPage::loginAgain() {
    auto alive = this->alive();
    auto forgetting = bloc_->forgetLogin();
    co_await forgetting;
    if (alive) {
        issue(context().navigator().replace(LoginPage::create(context())));
    }
}

Task<void> SplashPage::route() {
    auto alive = this->alive();
    std::string unusable;
    try {
        auto checking = bloc_->databaseChecked();
        co_await checking;
    } catch (const std::exception& error) {
        unusable = error.what();
    }
    if (!alive) {
        co_return;
    }
    if (!unusable.empty()) {
        // The till never sells on a database it cannot read or write; retry checks again.
        g_message("The till cannot use its database: %s", unusable.c_str());
        routed_ = false;
        showError(kSomethingWentWrong, unusable);
        co_return;
    }
    auto deciding = bloc_->nextScreen();
    const auto next = co_await deciding;
    if (!alive) {
        co_return;
    }
    std::unique_ptr<Gtk::Widget> page;
    if (next == SplashBloc::Next::shopList) {
        page = ShopSelection::create(context().flows());
    } else {
        page = LoginPage::create(context());
    }
    issue(context().navigator().replace(std::move(page)));
}

}  // namespace pos
