/*
 * Builds the bar at the top of a pushed screen from a shared button style, a back control and a
 * title. BackButton styles itself through appBarButton(), and AppBar packs it before a title that
 * takes the spare width.
 */
#include "customWidgets/app_bar.h"

namespace pos {

void appBarButton(Gtk::Button& button, const std::string& name, Gtk::Image& icon,
                  const std::string& label) {
    button.set_name(name);
    button.set_relief(Gtk::RELIEF_NONE);
    button.set_image(icon);
    button.set_always_show_image(true);
    button.set_tooltip_text(label);
    button.get_accessible()->set_name(label);
    button.get_style_context()->add_class("pos-app-bar-button");
}

BackButton::BackButton(const std::function<void()>& onBack) {
    appBarButton(
        *this, "backButton",
        *Gtk::make_managed<Gtk::Image>("go-previous-symbolic", Gtk::ICON_SIZE_LARGE_TOOLBAR),
        "Back");
    // Set after appBarButton() to replace its tooltip; the accessible name stays "Back".
    set_tooltip_text("Back (Esc)");
    signal_clicked().connect(onBack);
}

AppBar::AppBar(const std::string& title, const std::function<void()>& onBack)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4), back_(onBack), title_(title) {
    set_name("appBar");
    get_style_context()->add_class("pos-app-bar");
    title_.set_name("appBarTitle");
    title_.set_xalign(0.0F);
    // A long title is shortened with an ellipsis rather than widening the bar.
    title_.set_ellipsize(Pango::ELLIPSIZE_END);
    title_.get_style_context()->add_class("pos-app-bar-title");
    pack_start(back_, Gtk::PACK_SHRINK);
    pack_start(title_, Gtk::PACK_EXPAND_WIDGET);
}

}  // namespace pos
