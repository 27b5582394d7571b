/*
 * Collects one code from the keyboard and closes itself with it. Enter in the entry and the Cancel
 * button both lead to finish(), which pops the dialog and hands the string to whoever awaits it.
 */
#include "screens/dashboard/scan_dialog.h"

#include <any>

#include "engine/navigator.h"
#include "engine/screen_context.h"
#include "flows/dashboard/barcode_scan_logic.h"

namespace pos {

ScanDialog::ScanDialog() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 16) {
    set_name("scanDialog");
    get_style_context()->add_class("pos-dialog");
    get_style_context()->add_class("pos-scan-dialog");
    set_halign(Gtk::ALIGN_CENTER);
    set_valign(Gtk::ALIGN_CENTER);
    prompt_.set_text("Scan a barcode");
    prompt_.set_name("scanPrompt");
    entry_.set_name("scanEntry");
    entry_.get_accessible()->set_name("Barcode");
    entry_.set_activates_default(false);
    entry_.signal_activate().connect([this] { finish(entry_.get_text()); });
    cancel_.set_name("scanCancel");
    cancel_.set_halign(Gtk::ALIGN_END);
    cancel_.get_style_context()->add_class("pos-outlined-button");
    cancel_.signal_clicked().connect([this] { finish(kScanCancelled); });
    pack_start(prompt_, Gtk::PACK_SHRINK);
    pack_start(entry_, Gtk::PACK_SHRINK);
    pack_start(cancel_, Gtk::PACK_SHRINK);
    show_all();
}

void ScanDialog::on_map() {
    Gtk::Box::on_map();
    // Takes the focus once on screen, so scanned keys land in the entry without a click.
    entry_.grab_focus();
}

void ScanDialog::finish(std::string result) {
    // Only the first ending counts: a second pop could close the screen beneath.
    if (finished_) {
        return;
    }
    finished_ = true;
    if (attached()) {
        context().navigator().pop(std::any(std::move(result)));
    }
}

}  // namespace pos
