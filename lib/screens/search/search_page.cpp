#include "screens/search/search_page.h"

namespace pos {

SearchPage::SearchPage() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
    set_name("SearchPage");
    show_all();
}

}  // namespace pos
