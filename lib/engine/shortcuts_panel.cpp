/*
 * Builds the list of keyboard shortcuts from the shortcut table and shows it as a modal route. The
 * task lasts until that route is closed, by the button, the barrier or a step back.
 */
#include "engine/shortcuts_panel.h"

#include <memory>

#include "engine/navigator.h"
#include "flows/keyboard/shortcut_table.h"

namespace pos {
namespace {

Gtk::Label& cellLabel(std::string_view text, const char* css) {
    // Managed, so the container it is packed into deletes it; the returned reference is valid as
    // long as that container.
    auto* label = Gtk::make_managed<Gtk::Label>(std::string(text));
    label->set_xalign(0.0F);
    label->get_style_context()->add_class(css);
    return *label;
}

std::unique_ptr<Gtk::Widget> panel(Navigator& navigator, const std::string& closeText) {
    auto dialog = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
    // Navigator::runShortcut() compares this name to tell whether the panel is open.
    dialog->set_name(kShortcutsPanelName);
    dialog->get_style_context()->add_class("pos-dialog");
    dialog->get_style_context()->add_class("pos-shortcuts-panel");
    // Centred in the layer, the panel leaves barrier around it to tap.
    dialog->set_halign(Gtk::ALIGN_CENTER);
    dialog->set_valign(Gtk::ALIGN_CENTER);
    auto& title = cellLabel(shortcutOf(ShortcutAction::shortcuts).title, "pos-dialog-title");
    title.set_name("dialogTitle");
    dialog->pack_start(title, Gtk::PACK_SHRINK);

    auto* rows = Gtk::make_managed<Gtk::Grid>();
    rows->set_name("shortcutRows");
    rows->set_row_spacing(8);
    rows->set_column_spacing(24);
    int row = 0;
    for (const auto& shortcut : shortcutTable()) {
        auto& key = cellLabel(shortcut.keyLabel, "pos-shortcut-key");
        key.set_name("shortcutKey");
        auto& what = cellLabel(shortcut.title, "pos-dialog-content");
        what.set_name("shortcutTitle");
        rows->attach(key, 0, row);
        rows->attach(what, 1, row);
        ++row;
    }
    dialog->pack_start(*rows, Gtk::PACK_SHRINK);

    auto* close = Gtk::make_managed<Gtk::Button>(closeText);
    close->set_name("shortcutsClose");
    close->set_halign(Gtk::ALIGN_END);
    close->get_style_context()->add_class("pos-accent-button");
    // Closes the top route, which is the panel whenever its button can be clicked, as covered
    // routes are insensitive. The navigator owns the panel, so the reference outlives the button.
    close->signal_clicked().connect([&navigator] { navigator.pop(); });
    dialog->pack_start(*close, Gtk::PACK_SHRINK);
    dialog->show_all();
    return dialog;
}

}  // namespace

Task<void> showShortcutsPanel(Navigator& navigator, std::string closeText) {
    auto closing = navigator.push(panel(navigator, closeText), RouteOptions{.modal = true});
    // The route's result is dropped; only the closing matters.
    co_await closing;
}

}  // namespace pos
