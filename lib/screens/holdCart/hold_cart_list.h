#pragma once

#include <gtkmm.h>

#include <memory>
#include <vector>

#include "customWidgets/failure_bar.h"
#include "customWidgets/lottie_view.h"
#include "engine/screen.h"
#include "screens/holdCart/hold_cart_details.h"

namespace pos {

// The parked carts, to look at, resume or delete: one card each, with the selected one's
// details beside the list in the wide layout, or on a page of their own in the narrow one.
class HoldCartList : public Gtk::Box, public Screen {
  public:
    HoldCartList();
    ~HoldCartList() override;

    // The card of the held cart at a position, or null.
    Gtk::Button* card(std::size_t position) const;
    std::size_t cardCount() const { return cards_.size(); }
    bool showsDetailsBeside() const { return details_.get_visible(); }

  protected:
    void onAttached() override;
    void on_size_allocate(Gtk::Allocation& allocation) override;

  private:
    // The cards a quarter of the window wide, the details in the rest.
    class Split : public Gtk::Box {
      public:
        Split(Gtk::Widget& list, Gtk::Widget& details);

      protected:
        void on_size_allocate(Gtk::Allocation& allocation) override;

      private:
        Gtk::Widget& list_;
        Gtk::Widget& details_;
    };

    void refresh();
    void rebuildCards();
    void markSelected();
    void onTapped(std::size_t position);

    bool wide_ = false;
    bool layoutDue_ = false;
    // A card is highlighted once one has been tapped.
    bool tapped_ = false;

    FailureBar failureBar_{"heldCartFailure"};
    Gtk::Stack stack_;
    Gtk::Box empty_{Gtk::ORIENTATION_VERTICAL, 16};
    LottieView animation_;
    Gtk::Label emptyText_;
    Gtk::ScrolledWindow listScroller_;
    Gtk::Box cardBox_{Gtk::ORIENTATION_VERTICAL, 6};
    HoldCartDetails details_{HoldCartDetails::Placement::besideList};
    Split split_;
    std::vector<std::unique_ptr<Gtk::Button>> cards_;
    std::vector<StoredHoldCart> shownCarts_;
};

}  // namespace pos
