#include "screens/balanceScreen/closing_balance_screen.h"

#include "engine/navigator.h"
#include "engine/screen_context.h"

namespace pos {

ClosingBalanceScreen::ClosingBalanceScreen()
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      appBar_("Closing balance", [this] { context().navigator().goBack(); }) {
    set_name("ClosingBalanceScreen");
    pack_start(appBar_, Gtk::PACK_SHRINK);
    show_all();
}

}  // namespace pos
