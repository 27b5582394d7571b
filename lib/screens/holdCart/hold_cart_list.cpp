#include "screens/holdCart/hold_cart_list.h"

namespace pos {

HoldCartList::HoldCartList() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
    set_name("HoldCartList");
    show_all();
}

}  // namespace pos
