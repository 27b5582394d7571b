#pragma once

#include <gtkmm.h>

#include <memory>
#include <string>

#include "async/task.h"
#include "customWidgets/failure_bar.h"
#include "customWidgets/lottie_view.h"
#include "engine/screen.h"
#include "screens/orders/order_detail.h"
#include "screens/orders/order_list.h"

namespace pos {

class OrderProvider;

// The stored orders by state and date range: the online and offline tabs, the range bar and
// the order cards; in the wide layout the selected order's detail beside them with a print
// button, in the narrow one a tap opens the detail as a page.
class OrderPage : public Gtk::Box, public Screen {
  public:
    OrderPage();
    ~OrderPage() override;

    OrderList& list() { return list_; }
    OrderDetail& detail() { return detail_; }
    bool wide() const { return wide_; }
    bool onShortcut(ShortcutAction action) override;

  protected:
    void onAttached() override;
    void on_size_allocate(Gtk::Allocation& allocation) override;

  private:
    // The list a quarter of the width beside the detail while the detail shows.
    class Panes : public Gtk::Box {
      public:
        Panes();

      protected:
        void on_size_allocate(Gtk::Allocation& allocation) override;
    };

    void refresh();
    void scheduleRefresh();
    void onCard(std::size_t index);
    static Task<void> pickRange(OrderPage* self, LifetimeGuard::Token alive);
    static Task<void> openReceipt(ScreenContext& context, LifetimeGuard::Token alive,
                                  OrderProvider& orders, std::string name);
    std::string translate(const char* key) const;

    bool wide_ = false;
    bool refreshDue_ = false;

    FailureBar failureBar_{"orderFailure"};
    Gtk::Overlay overlay_;
    Panes panes_;
    Gtk::Box left_{Gtk::ORIENTATION_VERTICAL};
    Gtk::Box tabs_{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Button onlineTab_;
    Gtk::Button offlineTab_;
    Gtk::Box dateBar_{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Button datePicker_;
    Gtk::Label dateText_;
    Gtk::Button clearRange_;
    Gtk::Button calendarButton_;
    Gtk::Stack leftBody_;
    OrderList list_;
    Gtk::Box noOrders_{Gtk::ORIENTATION_VERTICAL, 8};
    LottieView noOrdersAnimation_;
    Gtk::Label noOrdersText_;
    Gtk::Stack right_;
    OrderDetail detail_;
    Gtk::Box noOrdersWide_{Gtk::ORIENTATION_VERTICAL, 8};
    LottieView noOrdersWideAnimation_;
    Gtk::Label noOrdersWideText_;
    Gtk::Button printButton_;
};

}  // namespace pos
