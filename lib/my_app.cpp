#include "my_app.h"

#include <stdexcept>

#include "async/shutdown_drain.h"
#include "providers/shared_state.h"
#include "screens/splash/splash_page.h"

namespace pos {

MyApp::MyApp() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
    set_name("MyApp");
    provideSharedState(scope_);
    auto* splash = Gtk::manage(new SplashPage());
    pack_start(*splash, Gtk::PACK_EXPAND_WIDGET);
    show_all();
}

MyApp::~MyApp() { runShutdownDrains(); }

MyApp& MyApp::of(const Gtk::Widget& widget) {
    for (auto* current = const_cast<Gtk::Widget*>(&widget); current;
         current = current->get_parent()) {
        if (auto* root = dynamic_cast<MyApp*>(current)) {
            return *root;
        }
    }
    throw std::logic_error("widget is not below the root view");
}

}  // namespace pos
