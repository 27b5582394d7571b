#pragma once

#include <gtkmm.h>

#include <memory>
#include <optional>

#include "async/task.h"
#include "customWidgets/app_bar.h"
#include "engine/screen.h"
#include "models/holdCart/stored_hold_cart.h"

namespace pos {

// The held cart selected in the list: its customer, its products and the button that puts it
// back into the cart. On its own page (narrow layout) it has an app bar with delete; beside the
// list (wide layout) it is the body alone.
class HoldCartDetails : public Gtk::Box, public Screen {
  public:
    enum class Placement { besideList, ownPage };

    explicit HoldCartDetails(Placement placement);
    ~HoldCartDetails() override;

    Placement placement() const { return placement_; }
    // The held cart shown, or none when the list has nothing at the selected index.
    const std::optional<StoredHoldCart>& shown() const { return shown_; }

  protected:
    void onAttached() override;

  private:
    void refresh();
    void build(const StoredHoldCart& held);
    Gtk::Widget& productRow(const Product& product);
    void resume();
    Task<void> askToDelete();
    std::string translate(const char* key) const;

    Placement placement_;
    std::unique_ptr<AppBar> appBar_;
    Gtk::Button deleteButton_;
    Gtk::Overlay overlay_;
    Gtk::ScrolledWindow scroller_;
    Gtk::Viewport viewport_{Gtk::Adjustment::create(0, 0, 0), Gtk::Adjustment::create(0, 0, 0)};
    std::unique_ptr<Gtk::Box> body_;
    Gtk::Button resumeButton_;
    std::optional<StoredHoldCart> shown_;
};

}  // namespace pos
