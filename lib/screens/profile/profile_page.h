#pragma once

#include <gtkmm.h>

#include <optional>
#include <string>

#include "async/task.h"
#include "customWidgets/drop_down.h"
#include "engine/screen.h"

namespace pos {

// Who is selling: the cashier's avatar and name, and the choosers that switch the selling
// cashier (with the cashier's PIN) and the price list in force. Both switches stay on this till.
class ProfilePage : public Gtk::Box, public Screen {
  public:
    ProfilePage();
    ~ProfilePage() override;

    // Shown once the stored agent data has been read.
    bool built() const { return agentName_.has_value(); }
    std::string initials() const { return initials_.get_text(); }
    std::string shownName() const { return name_.get_text(); }
    DropDown& cashierChooser() { return cashiers_; }
    DropDown& priceListChooser() { return priceLists_; }

  protected:
    void onAttached() override;
    void on_map() override;
    void on_size_allocate(Gtk::Allocation& allocation) override;

  private:
    Task<void> readAgent();
    void refresh();
    void buildUserSelection();
    void buildPriceListSelection();
    void onCashierChosen(std::size_t position);
    void onPriceListChosen(std::size_t position);
    bool placeAvatar(Gtk::Widget* child, Gdk::Rectangle& area);

    std::optional<std::string> agentName_;
    bool readingAgent_ = false;
    int windowWidth_ = 0;
    int windowHeight_ = 0;

    Gtk::ScrolledWindow scroller_;
    Gtk::Box column_{Gtk::ORIENTATION_VERTICAL};
    Gtk::Overlay bandArea_;
    Gtk::Widget* band_ = nullptr;
    Gtk::Overlay avatar_;
    Gtk::Widget* circle_ = nullptr;
    Gtk::Label initials_;
    Gtk::Label name_;
    Gtk::Separator divider_;
    Gtk::Box cashierRow_{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Label cashierLabel_;
    Gtk::Widget* cashierGap_ = nullptr;
    DropDown cashiers_;
    Gtk::Box priceListRow_{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Label priceListLabel_;
    Gtk::Widget* priceListGap_ = nullptr;
    DropDown priceLists_;
};

}  // namespace pos
