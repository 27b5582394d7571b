#pragma once

#include <gtkmm.h>

#include <array>
#include <memory>
#include <optional>

#include "async/task.h"
#include "engine/screen.h"
#include "flows/dashboard/dash_board_flow.h"
#include "models/balanceModel/cash_open.h"
#include "screens/dashboard/category_drawer.h"
#include "screens/holdCart/hold_cart_list.h"
#include "screens/home/home_page.h"
#include "screens/orders/order_page.h"
#include "screens/profile/profile_page.h"

namespace pos {

class KeyRouter;

// The selling screen reached once a shop's session has started: the product grid, the orders,
// the held carts and the profile behind a bottom bar; session close, logout and the cart in the
// app bar; the category drawer; connection messages; barcode scans.
class DashBoard : public Gtk::Box, public Screen {
  public:
    enum Tab { home = 0, order = 1, holdCart = 2, more = 3 };
    static constexpr const char* kTitle = "Ralmo Tessaro POS";

    // The pages are made once the dashboard is attached, and live as long as it does.
    explicit DashBoard(std::optional<CashOpen> cashOpen);
    ~DashBoard() override;

    ScanUse scanUse() const override;
    // The category drawer closes on back.
    bool onBack() override;
    // Search, the sale's customer, payment and hold, and the other tabs.
    bool onShortcut(ShortcutAction action) override;

    int selectedTab() const { return selected_; }
    void selectTab(int tab);
    HomePage* homePage() { return home_.get(); }
    Gtk::Widget& page(int tab);

    // Emitted when the session was just opened and the opening cash is still to be counted.
    sigc::signal<void()>& signalOpeningBalanceDue() { return openingBalanceDue_; }
    // The shop's configuration id, as read by the opening-balance check.
    std::int64_t configId() const { return flow_ ? flow_->configId() : 0; }

  protected:
    void onAttached() override;
    void onDetached() override;
    void on_size_allocate(Gtk::Allocation& allocation) override;
    void on_hierarchy_changed(Gtk::Widget* previousToplevel) override;

  private:
    void openTabByKey(int tab);
    // The keyboard router of the window, once the dashboard is attached and in one.
    void routeKeys();
    void build();
    // Brings the app bar, cart area and page in line with the state.
    void refresh();
    void scheduleRefresh();
    Task<void> checkOpeningBalance();
    bool heldCartsExist() const;
    DashBoardFlow::Front front() const;
    void onScanned(std::string code);
    // Keeps the snack bars above the bottom bar.
    void liftSnackBars();

    void showDeleteDialog();
    Task<void> logout();
    void onConnectionChanged(bool online);
    // The connection as last reported, and the orders still to reach the back office.
    void refreshConnectionState();
    std::string translate(const char* key) const;

    std::optional<CashOpen> cashOpen_;
    std::unique_ptr<DashBoardFlow> flow_;
    int selected_ = home;
    bool wide_ = false;
    bool switching_ = false;
    bool refreshDue_ = false;
    int snackInset_ = -1;

    Gtk::Overlay overlay_;
    Gtk::Box column_{Gtk::ORIENTATION_VERTICAL};
    Gtk::Box appBar_{Gtk::ORIENTATION_HORIZONTAL, 4};
    Gtk::Button menuButton_;
    Gtk::Label title_;
    Gtk::Button closeButton_;
    Gtk::Button logoutButton_;
    Gtk::Box connectionState_{Gtk::ORIENTATION_HORIZONTAL, 4};
    Gtk::Image connectionIcon_;
    Gtk::Label unsentCount_;
    bool online_ = true;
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
    // The busy mark while the close data is fetched.
    Gtk::Spinner busy_;

    std::unique_ptr<HomePage> home_;
    OrderPage orders_;
    HoldCartList holdCarts_;
    ProfilePage profile_;
    std::unique_ptr<KeyRouter> keys_;

    sigc::signal<void()> openingBalanceDue_;
};

}  // namespace pos
