#pragma once

#include <gtkmm.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "async/task.h"
#include "customWidgets/app_bar.h"
#include "engine/live_label.h"
#include "engine/screen.h"
#include "flows/cart/cart_page_state.h"
#include "screens/cart/cart_column.h"
#include "screens/cart/cart_line_row.h"

namespace pos {

class CartCountNotifier;

// The cart with its number pad: beside the grid in the wide layout (body only), else a screen
// of its own with an app bar, which it keeps once it has been drawn that way. It comes alive
// once it is attached.
class CartPage : public Gtk::Box, public Screen {
  public:
    enum class Placement { besideGrid, ownScreen };

    explicit CartPage(Placement placement);
    ~CartPage() override;

    ScanUse scanUse() const override { return ScanUse::addToCart; }
    // Customer, payment and hold; the dashboard hands them on to the cart beside its grid.
    bool onShortcut(ShortcutAction action) override;

    // Null until the page is attached.
    CartPageState* state() { return state_.get(); }
    bool showsAppBar() const { return appBar_.get_visible(); }
    // The row of the line at a position, or null.
    CartLineRow* row(std::size_t position) const;

  protected:
    void onAttached() override;
    void onDetached() override;
    void on_map() override;
    void on_size_allocate(Gtk::Allocation& allocation) override;
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

  private:
    void plugKeys();
    void buildAppBar();
    void buildKeys();
    std::string translate(const char* key) const;

    // Brings the whole page in line with the cart and the page state.
    void refresh();
    void refreshLines();
    void refreshKeys();
    void applyForm();
    void press(const CartKey& key);
    // Keeps the line chosen with the arrow keys in view.
    void scrollToSelected();
    // Selects, shows and flashes the line a scan added or raised, so the next key edits it.
    void onScanned(std::size_t position);
    bool onKey(const GdkEventKey& event);

    void onCustomer();
    void onPayment();
    void onHold();
    void onClose();
    static Task<void> chooseCustomer(ScreenContext& context, LifetimeGuard::Token alive);

    Placement placement_;
    CartCountNotifier* cart_ = nullptr;
    std::unique_ptr<CartPageState> state_;
    // The selection was last set by a scan: the scan button stays, for the next scan.
    bool selectedByScan_ = false;

    Gtk::Box appBar_{Gtk::ORIENTATION_HORIZONTAL, 4};
    BackButton back_;
    Gtk::Label title_;
    Gtk::Button scanButton_;
    Gtk::Button closeButton_;
    Gtk::Button holdButton_;

    Gtk::Box lineBox_{Gtk::ORIENTATION_VERTICAL};
    Gtk::ScrolledWindow lines_;
    std::vector<std::unique_ptr<CartLineRow>> rows_;
    Gtk::Box totals_{Gtk::ORIENTATION_VERTICAL};
    LiveLabel total_;
    Gtk::Label taxes_;
    Gtk::Grid keys_;
    Gtk::Button customerCell_;
    Gtk::Label customerName_;
    Gtk::Button paymentCell_;
    Gtk::Label paymentLabel_;
    std::array<Gtk::Button, 12> pad_;
    std::array<Gtk::Button, 4> actions_;
    CartColumn column_{lines_, totals_, keys_};
    // The cart body with the busy mark over it while the close data is fetched.
    Gtk::Overlay body_;
    Gtk::Spinner busy_;

    bool wantFullForm_ = false;
    bool formDue_ = false;
    sigc::connection keyboard_;
};

}  // namespace pos
