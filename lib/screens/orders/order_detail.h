#pragma once

#include <gtkmm.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "async/task.h"
#include "customWidgets/app_bar.h"
#include "engine/screen.h"
#include "flows/orderHistory/order_block.h"
#include "models/order/order_data.h"
#include "models/order/order_model.h"

namespace pos {

// One stored order: its sending again while unsent, its amounts and its lines. In the narrow
// layout a page of its own with an app bar and a print button; in the wide layout the content
// beside the history's list, following the selected order. The content is read when shown.
class OrderDetail : public Gtk::Box, public Screen {
  public:
    enum class Mode { page, pane };

    OrderDetail(Mode mode, std::optional<std::string> name);
    ~OrderDetail() override;

    // Shows another order (or none); read anew when its row's status changed.
    void showOrder(const OrderData* row);

    const std::optional<OrderModel>& model() const { return model_; }
    bool loaded() const { return loadedName_.has_value() && loadedName_ == name_; }
    bool sending() const;
    bool onShortcut(ShortcutAction action) override;

  protected:
    void onAttached() override;

  private:
    void load();
    static Task<void> read(OrderDetail* self, LifetimeGuard::Token alive, std::uint64_t load,
                           std::string name);
    void rebuild();
    void refreshSyncButton();
    void onSync();
    static Task<void> sync(OrderDetail* self, LifetimeGuard::Token alive, OrderBlock& block,
                           OrderModel model);
    static Task<void> openReceipt(ScreenContext& context, OrderModel model);
    OrderBlock& blockFor(const std::string& name);
    std::string translate(const char* key) const;

    Mode mode_;
    std::optional<std::string> name_;
    std::optional<std::string> shownStatus_;
    std::optional<std::string> loadedName_;
    std::optional<OrderModel> model_;
    std::uint64_t loads_ = 0;
    // One sender per order shown here, so a send keeps its progress while another order shows.
    std::map<std::string, std::unique_ptr<OrderBlock>> blocks_;

    AppBar appBar_;
    Gtk::Overlay overlay_;
    Gtk::ScrolledWindow scroll_;
    Gtk::Box content_{Gtk::ORIENTATION_VERTICAL};
    Gtk::Button syncButton_;
    Gtk::Box syncContent_{Gtk::ORIENTATION_HORIZONTAL, 8};
    Gtk::Spinner syncSpinner_;
    Gtk::Label syncLabel_;
    std::unique_ptr<Gtk::Box> body_;
    Gtk::Button printButton_;
};

}  // namespace pos
