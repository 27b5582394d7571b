/*
 * Fills a vertical box with just an app bar titled Customers, whose back action calls the
 * navigator's goBack().
 */
#include "screens/customer/customer_list_page.h"

#include "engine/navigator.h"
#include "engine/screen_context.h"

namespace pos {

CustomerListPage::CustomerListPage()
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      appBar_("Customers", [this] { context().navigator().goBack(); }) {
    set_name("CustomerListPage");
    pack_start(appBar_, Gtk::PACK_SHRINK);
    show_all();
}

}  // namespace pos
