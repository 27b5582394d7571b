#pragma once

#include <gtkmm.h>

#include <memory>
#include <optional>
#include <vector>

#include "async/task.h"
#include "engine/screen.h"
#include "flows/day/day_flow.h"
#include "flows/flow_services.h"
#include "flows/shopSelectionDashboard/shop_selection_bloc.h"
#include "models/balanceModel/cash_open.h"
#include "models/loginModel/login_response.h"
#include "models/loginModel/pos_config.h"

namespace pos {

// The shops offered to the agent, as tiles. Choosing one starts its session and replaces the
// list by the dashboard; the app bar's icon logs the cashier out.
class ShopSelection : public Gtk::Box, public Screen {
  public:
    static constexpr const char* kTitle = "Ralmo Tessaro POS";
    // Wider than this, the tiles stand in two columns.
    static constexpr int kNarrowUpTo = 600;

    // The one way to the shop list (after login, from the splash, after closing a session):
    // a new flow whose shop-list request starts at once, and the screen over it.
    static std::unique_ptr<ShopSelection> create(FlowServices services);

    explicit ShopSelection(std::unique_ptr<ShopSelectionBloc> bloc);
    ~ShopSelection() override;

    ShopSelectionBloc& bloc() { return *bloc_; }
    int columns() const { return columns_; }

    Task<void> onResumeButtonClicked(POSConfig config);

  protected:
    void onAttached() override;
    void on_size_allocate(Gtk::Allocation& allocation) override;

  private:
    void onResponse(const Response<LoginResponse>& response);
    void showContent(Gtk::Widget* content);
    Gtk::Widget* buildUI(const LoginResponse& reply);
    std::unique_ptr<Gtk::Widget> buildShopUI(const POSConfig& config, const std::string& agentName);
    void layOutTiles();
    // The first shop's first button, so Enter starts or resumes it.
    void focusFirstShop();
    void requestShopList();
    Task<void> showLogoutMaterialDialog();
    Task<DayFlow::CartElsewhere> askAboutCart(CartShop cartShop);
    std::string translate(const char* key) const;

    std::unique_ptr<ShopSelectionBloc> bloc_;
    std::optional<CashOpen> cashOpen_;
    Gtk::Box appBar_;
    Gtk::Button logoutButton_;
    Gtk::Box body_;
    std::unique_ptr<Gtk::Box> content_;
    std::optional<LoginResponse> reply_;
    Gtk::Grid* tiles_ = nullptr;
    // Owned here, not by the grid, so a new column count can rebuild them.
    std::vector<std::unique_ptr<Gtk::Widget>> tileWidgets_;
    int columns_ = 1;
    bool relayoutDue_ = false;
};

}  // namespace pos
