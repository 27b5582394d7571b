#include "screens/customer/customer_selection_page.h"

#include "engine/navigator.h"
#include "engine/screen_context.h"

namespace pos {

CustomerSelectionPage::CustomerSelectionPage()
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      appBar_("Customers", [this] { context().navigator().goBack(); }) {
    set_name("CustomerSelectionPage");
    pack_start(appBar_, Gtk::PACK_SHRINK);
    show_all();
}

}  // namespace pos
