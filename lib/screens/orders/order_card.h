#pragma once

#include <gtkmm.h>

#include <string>

#include "models/order/order_data.h"

namespace pos {

// One order of the history's list: its name, a crossed-out wireless icon while it has not
// reached the back office, and when it was placed. A card is rebound as the list scrolls.
class OrderCard : public Gtk::Button {
  public:
    OrderCard();

    void bind(const OrderData& order, std::size_t index, bool selected, const std::string& date);
    const std::string& orderName() const { return orderName_; }
    bool showsUnsent() const { return unsent_.get_visible(); }
    std::string dateText() const { return date_.get_text(); }

  private:
    Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 4};
    Gtk::Box heading_{Gtk::ORIENTATION_HORIZONTAL, 6};
    Gtk::Label name_;
    Gtk::Image unsent_;
    Gtk::Label date_;
    std::string orderName_;
};

}  // namespace pos
