#include "screens/splash/splash_page.h"

namespace pos {

SplashPage::SplashPage() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
    set_name("SplashPage");
    show_all();
}

}  // namespace pos
