/*
 * Runs the main screen of a selling session: four tabs under an app bar, the category drawer, the
 * connection state and the routing of keys and scans. The constructor lays out widgets, while
 * onAttached() does what needs the screen context: it creates the flow, builds the pages the first
 * time and subscribes to the providers. Changes of tab, cart, held carts or layout end in
 * refresh(), which sets the bar and pages again from selected_, wide_ and the providers. Scans
 * pass through KeyRouter to onScanned(), with front() telling which screen would receive them.
 * Work that resumes after an await checks the alive flag before touching members.
 */
#include "screens/dashboard/dash_board.h"

#include <optional>
#include <string>
#include <utility>

#include "customWidgets/app_bar.h"
#include "customWidgets/dialog_helper.h"
#include "engine/navigator.h"
#include "engine/screen_context.h"
#include "flows/day/day_flow.h"
#include "flows/orderHistory/unsent_order_sender.h"
#include "flows/request_messages.h"
#include "flows/splash/offline_mode.h"
#include "helper/asset_bundle.h"
#include "providers/cart_count_notifier.h"
#include "providers/category_provider.h"
#include "providers/hold_cart_provider.h"
#include "screens/balanceScreen/closing_balance_screen.h"
#include "screens/cart/cart_page.h"
#include "screens/dashboard/key_router.h"
#include "screens/dashboard/read_qr.h"
#include "screens/dashboard/wide_layout.h"
#include "screens/holdCart/hold_cart_dialog.h"
#include "screens/splash/splash_page.h"

namespace pos {
namespace {

struct TabItem {
    const char* name = nullptr;
    const char* label = nullptr;
    const char* icon = nullptr;
    // The key that opens the tab; the home tab is where F2 and the sale's keys go.
    std::optional<ShortcutAction> key;
};

// The index is the tab number: the constructor pairs it with tabs_ and hands it to selectTab(), so
// the order here must agree with the tab constants that page() switches on.
const TabItem kTabs[] = {
    {"homeTab", "Home", "go-home-symbolic", std::nullopt},
    {"orderTab", "Order", "view-list-symbolic", ShortcutAction::orderHistory},
    {"holdCartTab", "Hold cart", "assets/images/remove_shopping_cart.svg",
     ShortcutAction::heldCarts},
    {"moreTab", "More", "view-more-symbolic", ShortcutAction::profile},
};

constexpr int kIconSize = 24;
constexpr const char* kScanRefused = "A scan cannot be taken on this screen";

// A bundled picture when the name is an asset, else an icon of the desktop theme.
Gtk::Image* icon(const std::string& name) {
    if (name.starts_with("assets/")) {
        // Two handlers are needed because the GLib errors of the picture loader do not derive from
        // std::exception.
        try {
            return Gtk::make_managed<Gtk::Image>(Gdk::Pixbuf::create_from_file(
                AssetBundle::shared().path(name).string(), kIconSize, kIconSize));
        } catch (const Glib::Error& error) {
            g_debug("DashBoard: no icon %s: %s", name.c_str(), error.what().c_str());
        } catch (const std::exception& error) {
            g_debug("DashBoard: no icon %s: %s", name.c_str(), error.what());
        }
        // A picture that cannot be loaded leaves an empty image, so the screen is still built.
        return Gtk::make_managed<Gtk::Image>();
    }
    return Gtk::make_managed<Gtk::Image>(name, Gtk::ICON_SIZE_LARGE_TOOLBAR);
}

void iconButton(Gtk::Button& button, const char* name, const std::string& image,
                const char* tooltip) {
    appBarButton(button, name, *icon(image), tooltip);
}

}  // namespace

DashBoard::DashBoard(std::optional<CashOpen> cashOpen)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), cashOpen_(std::move(cashOpen)) {
    set_name("DashBoard");

    appBar_.set_name("appBar");
    appBar_.get_style_context()->add_class("pos-app-bar");
    iconButton(menuButton_, "menuButton", "open-menu-symbolic", "Categories");
    menuButton_.signal_clicked().connect([this] { drawer_.open(); });
    drawer_.setOpener(menuButton_);
    // The screen beneath the open drawer takes no keys: Tab stays in the drawer and the cart's
    // keys (arrows, digits) do not reach the cart.
    drawer_.signalOpenChanged().connect([this](bool open) { column_.set_sensitive(!open); });
    title_.set_name("appBarTitle");
    title_.set_xalign(0.0F);
    title_.set_ellipsize(Pango::ELLIPSIZE_END);
    title_.get_style_context()->add_class("pos-app-bar-title");
    closeButton_.set_name("closeButton");
    closeButton_.set_relief(Gtk::RELIEF_NONE);
    closeButton_.get_style_context()->add_class("pos-app-bar-button");
    closeButton_.signal_clicked().connect([this] {
        // The spinner doubles as a lock: while it is visible, further taps on the button are
        // dropped.
        if (!busy_.get_visible()) {
            issue(ClosingBalanceScreen::open(context(), alive(), configId(),
                                             [this](bool busy) { busy_.set_visible(busy); }));
        }
    });
    iconButton(logoutButton_, "logoutButton", "system-log-out-symbolic", "Logout");
    logoutButton_.signal_clicked().connect([this] { issue(logout()); });

    iconButton(cartButton_, "cartButton", "assets/images/shopping_cart.svg", "Cart");
    cartButton_.signal_clicked().connect([this] {
        issue(
            context().navigator().push(std::make_unique<CartPage>(CartPage::Placement::ownScreen)));
    });
    badge_.set_name("cartBadge");
    badge_.set_halign(Gtk::ALIGN_END);
    badge_.set_valign(Gtk::ALIGN_START);
    badge_.get_style_context()->add_class("pos-badge");
    cartBadge_.set_name("cartBadgeArea");
    cartBadge_.add(cartButton_);
    cartBadge_.add_overlay(badge_);
    // The badge lies over the button's corner; clicks on it have to reach the cart button beneath.
    cartBadge_.set_overlay_pass_through(badge_, true);
    iconButton(holdButton_, "holdButton", "assets/images/remove_shopping_cart.svg",
               withShortcut("Hold", ShortcutAction::hold).c_str());
    holdButton_.signal_clicked().connect([this] { askToHoldCart(context()); });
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
    connectionState_.set_name("connectionState");
    connectionState_.set_margin_start(8);
    connectionState_.set_margin_end(8);
    connectionIcon_.set_name("connectionIcon");
    unsentCount_.set_name("unsentCount");
    unsentCount_.set_valign(Gtk::ALIGN_CENTER);
    unsentCount_.get_style_context()->add_class("pos-unsent-count");
    connectionState_.pack_start(connectionIcon_, Gtk::PACK_SHRINK);
    connectionState_.pack_start(unsentCount_, Gtk::PACK_SHRINK);
    appBar_.pack_start(connectionState_, Gtk::PACK_SHRINK);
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
        if (kTabs[tab].key) {
            button.set_tooltip_text(withShortcut(kTabs[tab].label, *kTabs[tab].key));
        }
        // The signal also fires when refresh() calls set_active(), and switching_ filters those
        // out. A tap on the tab already shown switches its button off, and the refresh through
        // selectTab() switches it on again.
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
    busy_.set_name("dashBoardBusy");
    busy_.set_halign(Gtk::ALIGN_CENTER);
    busy_.set_valign(Gtk::ALIGN_CENTER);
    busy_.set_size_request(48, 48);
    busy_.start();
    // Keeps the show_all() below, and later ones, from showing the spinner when nothing is
    // running.
    busy_.set_no_show_all(true);
    overlay_.add_overlay(busy_);
    pack_start(overlay_, Gtk::PACK_EXPAND_WIDGET);
    show_all();
    // Set after show_all() so that the count starts hidden and a later show_all() does not bring
    // it back; refreshConnectionState() alone decides when it is shown.
    unsentCount_.set_no_show_all(true);
    unsentCount_.hide();
}

DashBoard::~DashBoard() = default;

void DashBoard::onAttached() {
    auto& services = context().services();
    flow_ = std::make_unique<DashBoardFlow>(cashOpen_, services.prefs());
    // The pages survive a detach, so a second attach uses them again along with what they hold.
    if (!home_) {
        build();
    }
    attachChild(*home_);
    attachChild(orders_);
    attachChild(holdCarts_);
    attachChild(profile_);
    auto& cart = context().read<CartCountNotifier>();
    drawer_.attach(context().read<CategoryProvider>());
    keep(cart.signalChanged().connect(sigc::mem_fun(*this, &DashBoard::refresh)));
    keep(context().read<HoldCartProvider>().signalChanged().connect(
        sigc::mem_fun(*this, &DashBoard::refresh)));
    keep(services.connection().signalChanged().connect(
        sigc::mem_fun(*this, &DashBoard::onConnectionChanged)));
    keep(openingBalanceDue_.connect([this] {
        // Without a cash opening there is nothing to ask about. The answer callback captures the
        // context and the alive flag instead of the dashboard, so it reads no member when the
        // answer arrives.
        if (cashOpen_) {
            DialogHelper::openingBalanceDialog(
                context(), *cashOpen_, configId(),
                [&context = context(), alive = alive()](CashOpenBody body) {
                    issue(DialogHelper::submitOpening(context, alive, std::move(body)));
                });
        }
    }));
    // Reading the sender starts it: orders kept while offline go out from the session's start.
    keep(context().read<UnsentOrderSender>().signalChanged().connect(
        sigc::mem_fun(*this, &DashBoard::refreshConnectionState)));
    auto& offline = context().read<OfflineMode>();
    keep(offline.signalChanged().connect(sigc::mem_fun(*this, &DashBoard::refreshConnectionState)));
    keep(offline.signalBack().connect(
        [this] { context().showSnackBar(translate(kBackOfficeBack), SnackKind::black); }));
    // The signals connected above report changes only, so the present state is drawn by hand.
    refreshConnectionState();
    routeKeys();
    refresh();
    // Once per build: the count is asked for when the session has just been opened.
    issue(checkOpeningBalance());
}

void DashBoard::on_hierarchy_changed(Gtk::Widget* previousToplevel) {
    Gtk::Box::on_hierarchy_changed(previousToplevel);
    routeKeys();
}

void DashBoard::routeKeys() {
    auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
    // Called on attaching and on every change of hierarchy, since either can come first. The
    // router needs both the context and a window; the call that finds both creates it, and the
    // keys_ check makes further calls do nothing.
    if (!attached() || !window || keys_) {
        return;
    }
    keys_ = std::make_unique<KeyRouter>(
        *window, context().clock(),
        ScanBurst::Thresholds::fromSettings(context().services().settings()),
        [this] {
            // A scan bound for the cart is not watched for inside text fields, where typing
            // belongs to the field. On a screen that refuses scans the watch covers text fields
            // too, so the code can be turned away instead of landing in one.
            switch (DashBoardFlow::routeScan(front())) {
                case DashBoardFlow::ScanRoute::toCart:
                    return KeyRouter::ScanWatch::outsideTextFields;
                case DashBoardFlow::ScanRoute::refused:
                    return KeyRouter::ScanWatch::everywhere;
                case DashBoardFlow::ScanRoute::notAScan:
                    break;
            }
            return KeyRouter::ScanWatch::off;
        },
        [this](std::string code) { onScanned(std::move(code)); },
        [this](std::string code) {
            if (attached()) {
                context().showSnackBar("Scan not read, scan again: " + code, SnackKind::red);
            }
        });
}

void DashBoard::onDetached() {
    // The router is bound to the window and context of this attachment. Dropping it also lets
    // routeKeys() make a new one on the next attach, as it does nothing while keys_ is set.
    keys_.reset();
    // Otherwise the snack bars of the next screen would stay lifted above a bottom bar that is no
    // longer there.
    context().snackBars().setBottomInset(0);
}

void DashBoard::build() {
    auto& cart = context().read<CartCountNotifier>();
    auto& categories = context().read<CategoryProvider>();
    // HomePage takes its providers by reference from the context, which is why it is made here and
    // not in the constructor.
    home_ = std::make_unique<HomePage>(cart, categories, context().flows(), context().images());
    pages_.add(*home_, "home");
    pages_.add(orders_, "order");
    pages_.add(holdCarts_, "holdCart");
    pages_.add(profile_, "more");
    pages_.show_all();
}

// Any number without a case of its own gives the home page, so build() must have run before this
// is called.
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

void DashBoard::openTabByKey(int tab) {
    // Closing the drawer makes the column sensitive again; until then no widget in the tab could
    // take the focus.
    drawer_.close();
    selectTab(tab);
    // The keyboard follows the key into the tab, so arrows and Enter reach its list at once.
    afterFrame([this] {
        if (auto* shown = pages_.get_visible_child(); shown && !shown->has_focus()) {
            shown->child_focus(Gtk::DIR_TAB_FORWARD);
        }
    });
}

void DashBoard::on_size_allocate(Gtk::Allocation& allocation) {
    // The base class goes first because it places the bottom bar, whose position is compared
    // below.
    Gtk::Box::on_size_allocate(allocation);
    if (!attached()) {
        return;
    }
    // Buttons come and go with the layout, and the snack bars follow the bottom bar: not while
    // sizes are being handed out.
    if (isTablet(*this) != wide_ || snackInset_ < 0 ||
        allocation.get_height() - bottomBar_.get_allocation().get_y() != snackInset_) {
        // Three cases lead here: the width crossed the tablet limit, the inset has not been
        // measured yet (negative), or the bar now sits at another distance from the lower edge.
        // When none holds nothing is scheduled, which stops a refresh from setting off refreshes
        // without end.
        scheduleRefresh();
    }
}

void DashBoard::scheduleRefresh() {
    if (!refreshDue_) {
        refreshDue_ = true;
        // Several size changes before the next frame share one refresh. The flag is cleared before
        // refresh() runs, so a size change caused by that refresh can schedule another.
        afterFrame([this] {
            refreshDue_ = false;
            refresh();
        });
    }
}

void DashBoard::refresh() {
    if (!attached()) {
        return;
    }
    // Remembered so that on_size_allocate() can tell when the layout has changed.
    wide_ = isTablet(*this);
    const auto& cart = context().read<CartCountNotifier>();

    // set_active() emits toggled, which without this flag would call selectTab() and enter
    // refresh() again from inside the loop.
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
    // On the home tab the narrow layout offers the cart button and the wide one the hold button.
    // With three items counted, a narrow screen shows the badge "3" and no hold button; a wide one
    // shows the hold button, which disappears once the cart is empty.
    cartBadge_.set_visible(selected_ == home && !wide_);
    holdButton_.set_visible(selected_ == home && wide_ && cart.count() > 0);
    deleteButton_.set_visible(selected_ == holdCart && heldCartsExist());
    liftSnackBars();
}

void DashBoard::liftSnackBars() {
    int x = 0;
    int barTop = 0;
    // GTK cannot translate coordinates before the widgets are realized. The old inset then stays,
    // and while it is negative the next size allocation asks again.
    if (!bottomBar_.translate_coordinates(*this, 0, 0, x, barTop)) {
        return;
    }
    // The inset runs from the top of the bottom bar to the lower edge of the dashboard: a height
    // of 800 with the bar at 740 gives 60. A bar placed below the edge gives 0, not a negative
    // value that would read as unmeasured.
    snackInset_ = std::max(get_allocated_height() - barTop, 0);
    context().snackBars().setBottomInset(snackInset_);
}

Task<void> DashBoard::checkOpeningBalance() {
    // Taken before the await, because the dashboard may be gone when the coroutine resumes and its
    // members must not be read then.
    auto alive = this->alive();
    auto checking = flow_->openingBalanceDue();
    const bool due = co_await checking;
    if (alive && due) {
        // The handler connected in onAttached() opens the dialog.
        openingBalanceDue_.emit();
    }
}

DashBoard::ScanUse DashBoard::scanUse() const {
    return selected_ == home ? ScanUse::addToCart : ScanUse::none;
}

bool DashBoard::onBack() {
    // With the drawer closed, back is left to the caller; with it open, back closes the drawer and
    // goes no further.
    if (!drawer_.isOpen()) {
        return false;
    }
    drawer_.close();
    return true;
}

bool DashBoard::onShortcut(ShortcutAction action) {
    // The pages exist from the first attach on, and the cases below need them.
    if (!home_) {
        return false;
    }
    switch (action) {
        case ShortcutAction::search:
            drawer_.close();
            // The home page has to be the visible one before its search opens, or the field would
            // belong to a hidden page.
            selectTab(home);
            home_->openSearch();
            return true;
        case ShortcutAction::orderHistory:
            openTabByKey(order);
            return true;
        case ShortcutAction::heldCarts:
            openTabByKey(holdCart);
            return true;
        case ShortcutAction::profile:
            openTabByKey(more);
            return true;
        case ShortcutAction::customer:
        case ShortcutAction::payment:
        case ShortcutAction::hold:
            // The sale in progress, whichever tab is shown: its cart sits beside the grid.
            drawer_.close();
            selectTab(home);
            // The cart page decides whether the key was used, so this can return false even though
            // the tab has changed.
            return home_->cartPage().onShortcut(action);
        case ShortcutAction::print:
            // Printing applies to the order tab alone; elsewhere the key is reported as unused and
            // the tab stays as it is.
            return selected_ == order && orders_.onShortcut(action);
        default:
            return false;
    }
}

DashBoardFlow::Front DashBoard::front() const {
    if (!attached()) {
        return DashBoardFlow::Front::other;
    }
    // A top widget that is not a Screen gives null here, counts as ScanUse::none below and ends as
    // Front::other.
    auto* top = dynamic_cast<Screen*>(context().navigator().top());
    if (top == this) {
        return selected_ == home ? DashBoardFlow::Front::dashboardProducts
                                 : DashBoardFlow::Front::dashboardOtherTab;
    }
    switch (top ? top->scanUse() : ScanUse::none) {
        case ScanUse::addToCart:
            return DashBoardFlow::Front::cartEditor;
        case ScanUse::refuse:
            return DashBoardFlow::Front::refusesScans;
        case ScanUse::none:
            break;
    }
    return DashBoardFlow::Front::other;
}

void DashBoard::onScanned(std::string code) {
    if (!attached()) {
        return;
    }
    // The route is worked out again on arrival, since the screen in front may have changed after
    // the router was told what to watch. A code that no longer has a place to go is dropped
    // silently.
    switch (DashBoardFlow::routeScan(front())) {
        case DashBoardFlow::ScanRoute::toCart:
            issue(addScanToCart(std::move(code), context()));
            break;
        case DashBoardFlow::ScanRoute::refused:
            context().showSnackBar(kScanRefused, SnackKind::red);
            break;
        case DashBoardFlow::ScanRoute::notAScan:
            break;
    }
}

bool DashBoard::heldCartsExist() const {
    // Reads false while detached, when there is no context to ask.
    return attached() && context().read<HoldCartProvider>().hasHeldCarts();
}

namespace {

// The held carts belong to the root, which outlives the question.
Task<void> deleteAfterYes(ScreenContext& context, HoldCartProvider& held) {
    auto asking = context.confirm({.name = "deleteHoldCartDialog",
                                   .title = context.translate("holdCart"),
                                   .content = context.translate("deleteHoldCart"),
                                   .cancel = context.translate("cancel"),
                                   .yes = context.translate("yes")});
    if (co_await asking) {
        held.removeCurrentCartHold();
    }
}

}  // namespace

void DashBoard::showDeleteDialog() {
    // Checked again at the tap, so that no question is asked about a cart that is already gone.
    if (!heldCartsExist()) {
        return;
    }
    issue(deleteAfterYes(context(), context().read<HoldCartProvider>()));
}

Task<void> DashBoard::logout() {
    auto alive = this->alive();
    auto asking = context().confirm({.name = "logoutDialog",
                                     .title = "Logout",
                                     .content = "Do you want to logout from the app?",
                                     .cancel = "Cancel",
                                     .yes = "Yes"});
    // Stops on cancel, and also when the dashboard went away while the question was open.
    if (!co_await asking || !alive) {
        co_return;
    }
    auto& navigator = context().navigator();
    // The splash routes by the preferences: they must be gone before it starts.
    auto leaving = context().read<DayFlow>().logout();
    co_await leaving;
    // Logging out suspends again, so the flag needs a second look before the screens are replaced,
    // this dashboard among them.
    if (alive) {
        issue(navigator.replaceAll(std::make_unique<SplashPage>()));
    }
}

void DashBoard::refreshConnectionState() {
    if (!attached()) {
        return;
    }
    const std::size_t unsent = context().read<UnsentOrderSender>().unsentCount();
    // Selling from the stored session counts as offline until the back office answers.
    const bool backOfficeOut = context().read<OfflineMode>().offline();
    // Two independent sources count: the device's network and the back office. Either one being
    // out shows the offline icon.
    const bool online = online_ && !backOfficeOut;
    connectionIcon_.set_from_icon_name(
        online ? "network-wireless-symbolic" : "network-wireless-offline-symbolic",
        Gtk::ICON_SIZE_LARGE_TOOLBAR);
    connectionState_.get_style_context()->remove_class("pos-offline");
    if (!online) {
        connectionState_.get_style_context()->add_class("pos-offline");
    }
    unsentCount_.set_text(std::to_string(unsent));
    unsentCount_.set_visible(unsent > 0);
    // With the network down the text is "offline" whatever the back office does;
    // kBackOfficeOffline appears when the network is up but the back office is out.
    const std::string state =
        translate(online ? "online" : (online_ ? kBackOfficeOffline : "offline"));
    // Two waiting orders add ", 2 unsent" to the state text. The accessible name set below reads
    // the same words, so a screen reader learns what the icon and count show.
    connectionState_.set_tooltip_text(unsent > 0 ? state + ", " + std::to_string(unsent) + " unsent"
                                                 : state);
    connectionState_.get_accessible()->set_name(connectionState_.get_tooltip_text());
}

void DashBoard::onConnectionChanged(bool online) {
    // Stored before the redraw, which reads it. The message below speaks of the network alone, so
    // the icon can still show offline while the back office is out.
    online_ = online;
    refreshConnectionState();
    if (online) {
        context().showSnackBar(translate("online"), SnackKind::black);
    } else {
        context().showSnackBar(translate("offline"), SnackKind::redAccent);
    }
}

std::string DashBoard::translate(const char* key) const {
    // Without a context the key itself is returned, so callers get a text in either case.
    return attached() ? context().translate(key) : key;
}

}  // namespace pos
