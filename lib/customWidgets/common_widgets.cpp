#include "customWidgets/common_widgets.h"

#include "customWidgets/lottie_view.h"
#include "customWidgets/text_view.h"

namespace pos {
namespace {

constexpr int kPanelMargin = 50;

Gtk::Box* centredPanel(const char* name, const char* kind, Gtk::Orientation orientation) {
    auto* panel = Gtk::make_managed<Gtk::Box>(orientation);
    panel->set_name(name);
    panel->get_style_context()->add_class("pos-panel");
    panel->get_style_context()->add_class(kind);
    panel->set_halign(Gtk::ALIGN_CENTER);
    panel->set_valign(Gtk::ALIGN_CENTER);
    panel->set_margin_start(kPanelMargin);
    panel->set_margin_end(kPanelMargin);
    return panel;
}

}  // namespace

Gtk::Widget* CommonWidgets::showProgressbar() {
    auto* panel = centredPanel("progressbar", "pos-progress-panel", Gtk::ORIENTATION_HORIZONTAL);
    panel->set_spacing(20);
    panel->pack_start(*Gtk::make_managed<LottieView>("assets/lottie/loading.json", 50, 50),
                      Gtk::PACK_SHRINK);
    panel->pack_start(
        *Gtk::make_managed<TextView>(kLoadingText, TextView::Options{.name = "loadingText"}),
        Gtk::PACK_SHRINK);
    panel->get_accessible()->set_name(kLoadingText);
    panel->show_all();
    return panel;
}

Gtk::Widget* CommonWidgets::showErrorMessage(const std::string& message) {
    auto* panel = centredPanel("errorMessage", "pos-error-panel", Gtk::ORIENTATION_VERTICAL);
    panel->set_spacing(20);
    panel->pack_start(*Gtk::make_managed<TextView>(kErrorHeading,
                                                   TextView::Options{
                                                       .setBold = true,
                                                       .name = "errorHeading",
                                                   }),
                      Gtk::PACK_SHRINK);
    // Server messages can be long: this one wraps.
    auto* text = Gtk::make_managed<Gtk::Label>(message);
    text->set_name("errorText");
    text->set_line_wrap(true);
    text->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    text->set_max_width_chars(60);
    text->set_xalign(0.0F);
    panel->pack_start(*text, Gtk::PACK_SHRINK);
    panel->get_accessible()->set_name(message);
    panel->show_all();
    return panel;
}

}  // namespace pos
