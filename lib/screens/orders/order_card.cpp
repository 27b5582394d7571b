/*
 * Builds one button-shaped card and refills it for whichever order it is given, so bind must set
 * or clear everything that can differ between two orders.
 */
#include "screens/orders/order_card.h"

namespace pos {

OrderCard::OrderCard() {
    get_style_context()->add_class("pos-order-card");
    set_relief(Gtk::RELIEF_NONE);
    name_.set_xalign(0.0F);
    name_.set_ellipsize(Pango::ELLIPSIZE_END);
    name_.get_style_context()->add_class("pos-order-card-name");
    unsent_.set_from_icon_name("network-wireless-offline-symbolic", Gtk::ICON_SIZE_MENU);
    unsent_.set_name("unsentIcon");
    unsent_.get_style_context()->add_class("pos-order-card-unsent");
    date_.set_xalign(0.0F);
    date_.set_ellipsize(Pango::ELLIPSIZE_END);
    date_.set_name("orderCardDate");
    date_.get_style_context()->add_class("pos-order-card-date");
    heading_.pack_start(name_, Gtk::PACK_SHRINK);
    heading_.pack_start(unsent_, Gtk::PACK_SHRINK);
    column_.pack_start(heading_, Gtk::PACK_SHRINK);
    column_.pack_start(date_, Gtk::PACK_SHRINK);
    column_.set_valign(Gtk::ALIGN_CENTER);
    add(column_);
    show_all();
    // Shown only for unsent orders, whatever a parent's show_all() does.
    unsent_.set_no_show_all(true);
}

void OrderCard::bind(const OrderData& order, std::size_t index, bool selected,
                     const std::string& date) {
    orderName_ = order.name.value_or("");
    set_name("orderCard" + std::to_string(index));
    name_.set_text(orderName_);
    // Any status other than "sync" shows the icon, a missing one included, whereas OrderDetail
    // offers sending only for "unsync".
    unsent_.set_visible(order.status != "sync");
    date_.set_text(date);
    get_accessible()->set_name(orderName_);
    auto style = get_style_context();
    // The class is taken off as well as put on, since the same card may have shown the selected
    // order before.
    if (selected) {
        style->add_class("pos-order-card-selected");
    } else {
        style->remove_class("pos-order-card-selected");
    }
}

}  // namespace pos
