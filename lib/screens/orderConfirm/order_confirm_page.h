#pragma once

#include <gtkmm.h>

#include "engine/screen.h"
#include "models/customer/customer.h"
#include "models/order/order_model.h"

namespace pos {

// Shown in place of the payment screen once the order is stored: who sold, to whom, which
// order; then a fresh sale or the receipt. It looks the same whether the server has the order
// yet or not.
class OrderConfirmPage : public Gtk::Box, public Screen {
  public:
    OrderConfirmPage(Customer customer, OrderModel order);

    const OrderModel& order() const { return order_; }
    bool onShortcut(ShortcutAction action) override;

  protected:
    void onAttached() override;

  private:
    void onNewOrder();
    void onInvoice();

    Customer customer_;
    OrderModel order_;

    Gtk::Box content_{Gtk::ORIENTATION_VERTICAL, 16};
    Gtk::Image check_;
    Gtk::Label cashier_;
    Gtk::Label customerLine_;
    Gtk::Label orderLine_;
    Gtk::Box buttons_{Gtk::ORIENTATION_HORIZONTAL, 16};
    Gtk::Button newOrder_;
    Gtk::Button invoice_;
};

}  // namespace pos
