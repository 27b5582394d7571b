#include "customWidgets/database_health_bar.h"

namespace pos {

DatabaseHealthBar::DatabaseHealthBar() : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL) {
    set_name("databaseHealthBar");
    get_style_context()->add_class("pos-database-health-bar");
    text_.set_name("databaseHealthText");
    text_.set_xalign(0);
    text_.set_line_wrap(true);
    text_.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    text_.set_selectable(true);
    // Selectable text would otherwise take the focus on Tab before the screen does.
    text_.set_can_focus(false);
    pack_start(text_, Gtk::PACK_EXPAND_WIDGET);
    get_accessible()->set_role(Atk::ROLE_ALERT);
    text_.show();
    set_no_show_all(true);
    hide();
}

DatabaseHealthBar::~DatabaseHealthBar() {
    changed_.disconnect();
}

void DatabaseHealthBar::watch(DatabaseHealth& health) {
    changed_.disconnect();
    health_ = &health;
    changed_ = health.signalChanged().connect(sigc::mem_fun(*this, &DatabaseHealthBar::refresh));
    refresh();
}

void DatabaseHealthBar::refresh() {
    if (!health_ || !health_->writesFail()) {
        hide();
        return;
    }
    const std::string message = health_->message();
    text_.set_text(message);
    get_accessible()->set_name(message);
    show();
}

}  // namespace pos
