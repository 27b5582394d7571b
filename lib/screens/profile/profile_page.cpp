#include "screens/profile/profile_page.h"

namespace pos {

ProfilePage::ProfilePage() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
    set_name("ProfilePage");
    show_all();
}

}  // namespace pos
