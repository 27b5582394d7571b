#include "screens/dashboard/dash_board.h"

#include <string>
#include <utility>

#include "engine/app_frame.h"
#include "helper/asset_bundle.h"
#include "my_app.h"
#include "providers/cart_count_notifier.h"
#include "providers/category_provider.h"
#include "screens/cart/cart_page.h"
#include "screens/dashboard/confirm_dialog.h"
#include "screens/dashboard/key_router.h"
#include "screens/dashboard/read_qr.h"
#include "screens/dashboard/wide_layout.h"
#include "screens/holdCart/hold_cart_dialog.h"
#include "screens/splash/splash_page.h"

namespace pos {
namespace {

struct TabItem {
    const char* name;
    const char* label;
    const char* icon;
};

constexpr TabItem kTabs[] = {
    {"homeTab", "Home", "go-home-symbolic"},
    {"orderTab", "Order", "view-list-symbolic"},
    {"holdCartTab", "Hold cart", "assets/images/remove_shopping_cart.svg"},
    {"moreTab", "More", "view-more-symbolic"},
};

constexpr int kIconSize = 24;

// A bundled picture when the name is an asset, else an icon of the desktop theme.
Gtk::Image* icon(const std::string& name) {
    if (name.starts_with("assets/")) {
        try {
            return Gtk::make_managed<Gtk::Image>(Gdk::Pixbuf::create_from_file(
                AssetBundle::shared().path(name).string(), kIconSize, kIconSize));
        } catch (const Glib::Error& error) {
            g_debug("DashBoard: no icon %s: %s", name.c_str(), error.what().c_str());
        } catch (const std::exception& error) {
            g_debug("DashBoard: no icon %s: %s", name.c_str(), error.what());
        }
        return Gtk::make_managed<Gtk::Image>();
    }
    return Gtk::make_managed<Gtk::Image>(name, Gtk::ICON_SIZE_LARGE_TOOLBAR);
}

void iconButton(Gtk::Button& button, const char* name, const std::string& image,
                const char* tooltip) {
    button.set_name(name);
    button.set_relief(Gtk::RELIEF_NONE);
    button.set_image(*icon(image));
    button.set_always_show_image(true);
    button.set_tooltip_text(tooltip);
    button.get_accessible()->set_name(tooltip);
    button.get_style_context()->add_class("pos-app-bar-button");
}

}  // namespace

DashBoard::DashBoard(std::optional<CashOpen> cashOpen, Services services)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      cashOpen_(std::move(cashOpen)),
      connection_(services.connection ? std::move(services.connection)
                                      : ConnectionMonitor::system()),
      flows_(services.flows ? std::move(*services.flows) : FlowServices::standard()) {
    set_name("DashBoard");

    appBar_.set_name("appBar");
    appBar_.get_style_context()->add_class("pos-app-bar");
    iconButton(menuButton_, "menuButton", "open-menu-symbolic", "Categories");
    menuButton_.signal_clicked().connect([this] { drawer_.open(); });
    title_.set_name("appBarTitle");
    title_.set_xalign(0.0F);
    title_.set_ellipsize(Pango::ELLIPSIZE_END);
    title_.get_style_context()->add_class("pos-app-bar-title");
    closeButton_.set_name("closeButton");
    closeButton_.set_relief(Gtk::RELIEF_NONE);
    closeButton_.get_style_context()->add_class("pos-app-bar-button");
    closeButton_.signal_clicked().connect([this] {
        issue(AppFrame::of(*this).navigator().push(std::make_unique<ClosingBalanceScreen>()));
    });
    iconButton(logoutButton_, "logoutButton", "system-log-out-symbolic", "Logout");
    logoutButton_.signal_clicked().connect(sigc::mem_fun(*this, &DashBoard::showLogoutDialog));

    iconButton(cartButton_, "cartButton", "assets/images/shopping_cart.svg", "Cart");
    cartButton_.signal_clicked().connect(
        [this] { issue(AppFrame::of(*this).navigator().push(std::make_unique<CartPage>())); });
    badge_.set_name("cartBadge");
    badge_.set_halign(Gtk::ALIGN_END);
    badge_.set_valign(Gtk::ALIGN_START);
    badge_.get_style_context()->add_class("pos-badge");
    cartBadge_.set_name("cartBadgeArea");
    cartBadge_.add(cartButton_);
    cartBadge_.add_overlay(badge_);
    cartBadge_.set_overlay_pass_through(badge_, true);
    iconButton(holdButton_, "holdButton", "assets/images/remove_shopping_cart.svg", "Hold");
    holdButton_.signal_clicked().connect(sigc::mem_fun(*this, &DashBoard::onHold));
    iconButton(deleteButton_, "deleteButton", "user-trash-symbolic", "Delete");
    deleteButton_.signal_clicked().connect(sigc::mem_fun(*this, &DashBoard::showDeleteDialog));
    cartArea_.set_name("cartArea");
    cartArea_.set_margin_start(8);
    cartArea_.set_margin_end(8);
    cartArea_.pack_start(cartBadge_, Gtk::PACK_SHRINK);
    cartArea_.pack_start(holdButton_, Gtk::PACK_SHRINK);
    cartArea_.pack_start(deleteButton_, Gtk::PACK_SHRINK);

    appBar_.pack_start(menuButton_, Gtk::PACK_SHRINK);
    appBar_.pack_start(title_, Gtk::PACK_EXPAND_WIDGET);
    appBar_.pack_start(closeButton_, Gtk::PACK_SHRINK);
    appBar_.pack_start(logoutButton_, Gtk::PACK_SHRINK);
    appBar_.pack_start(cartArea_, Gtk::PACK_SHRINK);

    pages_.set_name("dashBoardPages");
    pages_.set_transition_type(Gtk::STACK_TRANSITION_TYPE_NONE);
    bottomBar_.set_name("bottomBar");
    bottomBar_.set_homogeneous(true);
    bottomBar_.get_style_context()->add_class("pos-bottom-bar");
    for (int tab = 0; tab < static_cast<int>(tabs_.size()); ++tab) {
        auto& button = tabs_[tab];
        auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
        content->pack_start(*icon(kTabs[tab].icon), Gtk::PACK_SHRINK);
        content->pack_start(*Gtk::make_managed<Gtk::Label>(kTabs[tab].label), Gtk::PACK_SHRINK);
        button.add(*content);
        button.set_name(kTabs[tab].name);
        button.set_relief(Gtk::RELIEF_NONE);
        button.get_accessible()->set_name(kTabs[tab].label);
        button.get_style_context()->add_class("pos-tab-button");
        button.signal_toggled().connect([this, tab] {
            if (!switching_) {
                selectTab(tab);
            }
        });
        bottomBar_.pack_start(button, Gtk::PACK_EXPAND_WIDGET);
    }

    column_.pack_start(appBar_, Gtk::PACK_SHRINK);
    column_.pack_start(pages_, Gtk::PACK_EXPAND_WIDGET);
    column_.pack_start(bottomBar_, Gtk::PACK_SHRINK);
    overlay_.add(column_);
    overlay_.add_overlay(drawer_);
    pack_start(overlay_, Gtk::PACK_EXPAND_WIDGET);
    show_all();

    connectionChanged_ =
        connection_->signalChanged().connect(sigc::mem_fun(*this, &DashBoard::onConnectionChanged));
}

DashBoard::~DashBoard() {
    connectionChanged_.disconnect();
    cartChanged_.disconnect();
    refreshIdle_.disconnect();
    checkIdle_.disconnect();
}

void DashBoard::on_hierarchy_changed(Gtk::Widget* previousToplevel) {
    Gtk::Box::on_hierarchy_changed(previousToplevel);
    if (app_) {
        return;
    }
    auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
    MyApp* app = nullptr;
    for (auto* above = get_parent(); above && !app; above = above->get_parent()) {
        app = dynamic_cast<MyApp*>(above);
    }
    if (!window || !app) {
        return;
    }
    build(*app);
    keys_ = std::make_unique<KeyRouter>(
        *window, flows_.clock, [this] { return scanAllowed(); },
        [this](std::string code) { onScanned(std::move(code)); });
}

void DashBoard::build(MyApp& app) {
    app_ = &app;
    auto& cart = app.read<CartCountNotifier>();
    auto& categories = app.read<CategoryProvider>();
    home_ = std::make_unique<HomePage>(cart, categories, flows_);
    pages_.add(*home_, "home");
    pages_.add(orders_, "order");
    pages_.add(holdCarts_, "holdCart");
    pages_.add(profile_, "more");
    drawer_.attach(categories);
    cartChanged_ = cart.signalChanged().connect(sigc::mem_fun(*this, &DashBoard::refresh));
    pages_.show_all();
    refresh();
}

Gtk::Widget& DashBoard::page(int tab) {
    switch (tab) {
        case order:
            return orders_;
        case holdCart:
            return holdCarts_;
        case more:
            return profile_;
        default:
            return *home_;
    }
}

void DashBoard::selectTab(int tab) {
    selected_ = tab;
    refresh();
}

void DashBoard::on_size_allocate(Gtk::Allocation& allocation) {
    Gtk::Box::on_size_allocate(allocation);
    if (app_ && isTablet(*this) != wide_) {
        // Buttons come and go with the layout: not while sizes are being handed out.
        scheduleRefresh();
    }
}

void DashBoard::scheduleRefresh() {
    if (!refreshIdle_.connected()) {
        refreshIdle_ = Glib::signal_idle().connect([this] {
            refresh();
            return false;
        });
    }
}

void DashBoard::refresh() {
    if (!app_) {
        return;
    }
    wide_ = isTablet(*this);
    const auto& cart = app_->read<CartCountNotifier>();

    switching_ = true;
    for (int tab = 0; tab < static_cast<int>(tabs_.size()); ++tab) {
        tabs_[tab].set_active(tab == selected_);
    }
    switching_ = false;
    pages_.set_visible_child(page(selected_));

    title_.set_text(selected_ == more ? "" : kTitle);
    closeButton_.set_label(translate("close"));
    closeButton_.get_accessible()->set_name(closeButton_.get_label());
    closeButton_.set_visible(selected_ == home);
    logoutButton_.set_visible(selected_ == more);
    badge_.set_text(std::to_string(cart.count()));
    cartBadge_.set_visible(selected_ == home && !wide_);
    holdButton_.set_visible(selected_ == home && wide_ && cart.count() > 0);
    deleteButton_.set_visible(selected_ == holdCart && heldCartsExist());
    scheduleOpeningBalanceCheck();
}

void DashBoard::scheduleOpeningBalanceCheck() {
    if (checkIdle_.connected()) {
        return;
    }
    checkIdle_ = Glib::signal_idle().connect([this] {
        issue(checkOpeningBalance(this, guard_.token(), flows_.prefs));
        return false;
    });
}

Task<void> DashBoard::checkOpeningBalance(DashBoard* self, LifetimeGuard::Token alive,
                                          MySharedPref prefs) {
    // Tasks are named locals: g++ 12 mishandles temporaries awaited in place.
    auto readOpened = prefs.getAppOpened();
    const bool appOpened = co_await readOpened;
    auto readConfig = prefs.getConfigId();
    const std::int64_t configId = co_await readConfig;
    if (!alive) {
        co_return;
    }
    self->configId_ = configId;
    if (self->cashOpen_ && self->cashOpen_->succeeded() && appOpened) {
        self->openingBalanceDue_.emit();
    }
}

bool DashBoard::scanAllowed() const {
    return selected_ == home && AppFrame::of(*this).navigator().top() == this;
}

void DashBoard::onScanned(std::string code) {
    issue(addScanToCart(std::move(code), AppFrame::of(*this), app_->read<CartCountNotifier>(),
                        flows_.db));
}

bool DashBoard::heldCartsExist() const {
    // Held carts are not listed yet.
    return false;
}

void DashBoard::onHold() {
    askToHoldCart(*this, app_->read<CartCountNotifier>());
}

void DashBoard::showDeleteDialog() {
    if (!heldCartsExist()) {
        return;
    }
    auto dialog = confirmDialog({.name = "deleteHoldCartDialog",
                                 .title = translate("holdCart"),
                                 .content = translate("deleteHoldCart"),
                                 .cancel = translate("cancel"),
                                 .yes = translate("yes")},
                                [] {});
    issue(AppFrame::of(*this).navigator().push(std::move(dialog), RouteOptions{.modal = true}));
}

void DashBoard::showLogoutDialog() {
    auto& navigator = AppFrame::of(*this).navigator();
    auto dialog =
        confirmDialog({.name = "logoutDialog",
                       .title = "Logout",
                       .content = "Do you want to logout from the app?",
                       .cancel = "Cancel",
                       .yes = "Yes"},
                      [&navigator, prefs = flows_.prefs] { issue(logout(navigator, prefs)); });
    issue(navigator.push(std::move(dialog), RouteOptions{.modal = true}));
}

Task<void> DashBoard::logout(Navigator& navigator, MySharedPref prefs) {
    // The splash routes by the preferences: they must be gone before it starts.
    auto cleared = prefs.logout();
    co_await cleared;
    issue(navigator.replaceAll(std::make_unique<SplashPage>()));
}

void DashBoard::onConnectionChanged(bool online) {
    if (!app_) {
        return;
    }
    auto& snacks = AppFrame::of(*this).snackBars();
    if (online) {
        snacks.showSnackBar(translate("online"), SnackKind::black);
    } else {
        snacks.showSnackBar(translate("offline"), SnackKind::redAccent);
    }
}

std::string DashBoard::translate(const char* key) const {
    return app_ ? app_->localizations().translate(key) : key;
}

}  // namespace pos
