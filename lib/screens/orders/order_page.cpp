#include "screens/orders/order_page.h"

namespace pos {

OrderPage::OrderPage() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
    set_name("OrderPage");
    show_all();
}

}  // namespace pos
