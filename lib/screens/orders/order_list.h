#pragma once

#include <gtkmm.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "models/order/order_data.h"
#include "screens/orders/order_card.h"

namespace pos {

// The history's orders as cards in one column, for lists of any length: only the cards in view
// exist, a small pool rebound to other orders as the list scrolls. Up and Down move the
// selection.
class OrderList : public Gtk::Container {
  public:
    using DateText = std::function<std::string(const OrderData&)>;

    static constexpr int kCardHeight = 72;

    explicit OrderList(DateText dateText);
    ~OrderList() override;

    // The orders to show, in order, and the one selected. Scrolls the selected one into view.
    void setOrders(std::vector<OrderData> orders, std::size_t selected);
    void setSelected(std::size_t selected);
    const std::vector<OrderData>& orders() const { return orders_; }

    // Emitted with the position of the card tapped or reached with the arrow keys.
    sigc::signal<void(std::size_t)>& signalActivated() { return activated_; }

    Glib::RefPtr<Gtk::Adjustment> vadjustment() const { return adjustment_; }
    // Card widgets built so far (the pool), and the card showing the order at a position.
    std::size_t liveCards() const { return cards_.size(); }
    OrderCard* cardAt(std::size_t index) const;

  protected:
    void on_realize() override;
    void on_unrealize() override;
    void on_size_allocate(Gtk::Allocation& allocation) override;
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
    bool on_scroll_event(GdkEventScroll* event) override;
    bool on_key_press_event(GdkEventKey* event) override;
    void forall_vfunc(gboolean includeInternals, GtkCallback callback,
                      gpointer callbackData) override;
    void on_remove(Gtk::Widget* child) override;
    GType child_type_vfunc() const override;
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void get_preferred_width_vfunc(int& minimum, int& natural) const override;
    void get_preferred_height_vfunc(int& minimum, int& natural) const override;
    void get_preferred_width_for_height_vfunc(int height, int& minimum,
                                              int& natural) const override;
    void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;

  private:
    int cardAreaWidth() const;
    void bindVisible();
    void placeCards();
    void scrollTo(std::size_t index);
    void onScrolled();
    void onDragBegin(double x, double y);
    void onDragUpdate(double dx, double dy);

    DateText dateText_;
    std::vector<OrderData> orders_;
    std::size_t selected_ = 0;
    Glib::RefPtr<Gtk::Adjustment> adjustment_;
    Gtk::Scrollbar scrollbar_;
    Glib::RefPtr<Gtk::GestureDrag> drag_;
    double dragFrom_ = 0;
    bool dragging_ = false;
    std::vector<std::unique_ptr<OrderCard>> cards_;
    // The position each card shows, or npos.
    std::vector<std::size_t> shown_;
    // A scroll to the selection waits for the list's height.
    bool revealSelected_ = false;
    bool allocating_ = false;
    Glib::RefPtr<Gdk::Window> window_;
    sigc::signal<void(std::size_t)> activated_;
};

}  // namespace pos
