#include "screens/holdCart/hold_cart_dialog.h"

#include <gtkmm.h>

#include "engine/navigator.h"
#include "engine/screen_context.h"
#include "providers/cart_count_notifier.h"

namespace pos {

void askToHoldCart(ScreenContext& context) {
    if (!context.read<CartCountNotifier>().customer()) {
        context.showSnackBar(context.translate("pleaseSelectCustomer"), SnackKind::red);
        return;
    }
    // The question and the parking itself arrive with the held carts.
    auto dialog = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    dialog->set_name("holdCartDialog");
    dialog->get_style_context()->add_class("pos-dialog");
    dialog->set_halign(Gtk::ALIGN_CENTER);
    dialog->set_valign(Gtk::ALIGN_CENTER);
    dialog->show_all();
    issue(context.navigator().push(std::move(dialog), RouteOptions{.modal = true}));
}

}  // namespace pos
