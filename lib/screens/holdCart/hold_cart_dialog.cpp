#include "screens/holdCart/hold_cart_dialog.h"

#include "engine/app_frame.h"
#include "my_app.h"
#include "providers/cart_count_notifier.h"

namespace pos {

void askToHoldCart(Gtk::Widget& context, const CartCountNotifier& cart) {
    auto& frame = AppFrame::of(context);
    if (!cart.customer()) {
        frame.snackBars().showSnackBar(
            MyApp::of(context).localizations().translate("pleaseSelectCustomer"), SnackKind::red);
        return;
    }
    // The question and the parking itself arrive with the held carts.
    auto dialog = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    dialog->set_name("holdCartDialog");
    dialog->get_style_context()->add_class("pos-dialog");
    dialog->set_halign(Gtk::ALIGN_CENTER);
    dialog->set_valign(Gtk::ALIGN_CENTER);
    dialog->show_all();
    issue(frame.navigator().push(std::move(dialog), RouteOptions{.modal = true}));
}

}  // namespace pos
