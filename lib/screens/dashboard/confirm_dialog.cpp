/*
 * Builds a yes-or-cancel question as a plain widget and returns it to the caller, who owns it and
 * puts it on the navigator. Both buttons pop the navigator, and yes then runs the action given.
 * The inner labels and buttons are managed, so they go away together with the dialog.
 */
#include "screens/dashboard/confirm_dialog.h"

#include <utility>

#include "engine/app_frame.h"

namespace pos {
namespace {

Gtk::Label& styledLabel(const std::string& text, const char* name, const char* css) {
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_name(name);
    label->set_xalign(0.0F);
    label->set_line_wrap(true);
    label->get_style_context()->add_class(css);
    return *label;
}

Gtk::Button& dialogButton(const std::string& text, const char* name, const char* css) {
    auto* button = Gtk::make_managed<Gtk::Button>(text);
    button->set_name(name);
    button->get_accessible()->set_name(text);
    button->get_style_context()->add_class(css);
    return *button;
}

}  // namespace

// onYes must hold a callable: calling an empty std::function throws, and by then the dialog has
// already been popped.
std::unique_ptr<Gtk::Widget> confirmDialog(const ConfirmDialogTexts& texts,
                                           std::function<void()> onYes) {
    auto dialog = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
    dialog->set_name(texts.name);
    dialog->get_style_context()->add_class("pos-dialog");
    dialog->set_halign(Gtk::ALIGN_CENTER);
    dialog->set_valign(Gtk::ALIGN_CENTER);
    dialog->pack_start(styledLabel(texts.title, "dialogTitle", "pos-dialog-title"),
                       Gtk::PACK_SHRINK);
    dialog->pack_start(styledLabel(texts.content, "dialogContent", "pos-dialog-content"),
                       Gtk::PACK_SHRINK);

    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    buttons->set_halign(Gtk::ALIGN_END);
    auto& cancel = dialogButton(texts.cancel, "dialogCancel", "pos-outlined-button");
    auto& yes = dialogButton(texts.yes, "dialogYes", "pos-accent-button");
    // The frame is looked up at the click, because the dialog is in no window yet while it is
    // being built.
    cancel.signal_clicked().connect([&cancel] { AppFrame::of(cancel).navigator().pop(); });
    yes.signal_clicked().connect([&yes, onYes = std::move(onYes)] {
        // The action may replace every screen, this dialog included: take what it needs first.
        auto action = onYes;
        // Popping can destroy the button and this handler's captures with it, so nothing but the
        // local copy is used afterwards.
        AppFrame::of(yes).navigator().pop();
        action();
    });
    buttons->pack_start(cancel, Gtk::PACK_SHRINK);
    buttons->pack_start(yes, Gtk::PACK_SHRINK);
    dialog->pack_start(*buttons, Gtk::PACK_SHRINK);
    dialog->show_all();
    return dialog;
}

}  // namespace pos
