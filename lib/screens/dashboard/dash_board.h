#pragma once

#include <gtkmm.h>

#include <array>
#include <memory>
#include <optional>

#include "async/lifetime_guard.h"
#include "async/task.h"
#include "engine/navigator.h"
#include "models/balanceModel/cash_open.h"
#include "screens/balanceScreen/closing_balance_screen.h"
#include "screens/dashboard/category_drawer.h"
#include "screens/dashboard/connection_monitor.h"
#include "screens/holdCart/hold_cart_list.h"
#include "screens/home/home_page.h"
#include "screens/orders/order_page.h"
#include "screens/profile/profile_page.h"
#include "storage/shared_pref.h"

namespace pos {

class MyApp;
class KeyRouter;

// The selling screen reached once a shop's session has started: the product grid, the orders,
// the held carts and the profile behind a bottom bar; session close, logout and the cart in the
// app bar; the category drawer; connection messages; barcode scans.
class DashBoard : public Gtk::Box {
  public:
    enum Tab { home = 0, order = 1, holdCart = 2, more = 3 };
    static constexpr const char* kTitle = "Ralmo Tessaro POS";

    // What the dashboard works with; tests hand in their own.
    struct Services {
        // Empty: the desktop's network monitor.
        std::shared_ptr<ConnectionMonitor> connection;
        // Empty: the till's own settings, preferences, database and clock.
        std::optional<FlowServices> flows;
    };

    // The pages are made once the dashboard is placed below the root view, and live as long as
    // it does.
    explicit DashBoard(std::optional<CashOpen> cashOpen, Services services = {});
    ~DashBoard() override;

    int selectedTab() const { return selected_; }
    void selectTab(int tab);
    HomePage* homePage() { return home_.get(); }
    Gtk::Widget& page(int tab);

    // Emitted when the session was just opened and the opening cash is still to be counted.
    sigc::signal<void()>& signalOpeningBalanceDue() { return openingBalanceDue_; }
    // The shop's configuration id, as read after the last build.
    std::int64_t configId() const { return configId_; }

  protected:
    void on_hierarchy_changed(Gtk::Widget* previousToplevel) override;
    void on_size_allocate(Gtk::Allocation& allocation) override;

  private:
    void build(MyApp& app);
    // Brings the app bar, cart area and page in line with the state.
    void refresh();
    void scheduleRefresh();
    void scheduleOpeningBalanceCheck();
    static Task<void> checkOpeningBalance(DashBoard* self, LifetimeGuard::Token alive,
                                          MySharedPref prefs);
    bool heldCartsExist() const;
    // Scans by key burst count while the grid is the screen in front.
    bool scanAllowed() const;
    void onScanned(std::string code);

    void onHold();
    void showDeleteDialog();
    void showLogoutDialog();
    static Task<void> logout(Navigator& navigator, MySharedPref prefs);
    void onConnectionChanged(bool online);
    std::string translate(const char* key) const;

    std::optional<CashOpen> cashOpen_;
    std::shared_ptr<ConnectionMonitor> connection_;
    FlowServices flows_;
    MyApp* app_ = nullptr;
    int selected_ = home;
    bool wide_ = false;
    bool switching_ = false;
    std::int64_t configId_ = 0;

    Gtk::Overlay overlay_;
    Gtk::Box column_{Gtk::ORIENTATION_VERTICAL};
    Gtk::Box appBar_{Gtk::ORIENTATION_HORIZONTAL, 4};
    Gtk::Button menuButton_;
    Gtk::Label title_;
    Gtk::Button closeButton_;
    Gtk::Button logoutButton_;
    Gtk::Box cartArea_{Gtk::ORIENTATION_HORIZONTAL, 4};
    Gtk::Overlay cartBadge_;
    Gtk::Button cartButton_;
    Gtk::Label badge_;
    Gtk::Button holdButton_;
    Gtk::Button deleteButton_;
    Gtk::Stack pages_;
    Gtk::Box bottomBar_{Gtk::ORIENTATION_HORIZONTAL};
    std::array<Gtk::ToggleButton, 4> tabs_;
    CategoryDrawer drawer_;

    std::unique_ptr<HomePage> home_;
    OrderPage orders_;
    HoldCartList holdCarts_;
    ProfilePage profile_;
    std::unique_ptr<KeyRouter> keys_;

    sigc::signal<void()> openingBalanceDue_;
    sigc::connection cartChanged_;
    sigc::connection connectionChanged_;
    sigc::connection refreshIdle_;
    sigc::connection checkIdle_;
    LifetimeGuard guard_;
};

}  // namespace pos
