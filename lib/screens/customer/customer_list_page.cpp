#include "screens/customer/customer_list_page.h"

namespace pos {

CustomerListPage::CustomerListPage() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
    set_name("CustomerListPage");
    show_all();
}

}  // namespace pos
