#include "screens/balanceScreen/closing_balance_screen.h"

namespace pos {

ClosingBalanceScreen::ClosingBalanceScreen() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
    set_name("ClosingBalanceScreen");
    show_all();
}

}  // namespace pos
