/*
 * Keeps two complete layouts of one customer, wide and stacked, and has just one of them inside
 * the event box at a time. bind() writes the texts to both, so setWide() can swap them without
 * needing the customer again. Both edit buttons raise the same signal, and a primary press and
 * release within the row raises the tap signal. The row knows its customer by index_, which also
 * forms the widget names.
 */
#include "screens/customer/customer_row.h"

namespace pos {
namespace {

// Single line mode takes the height from the font, and long text is cut with an ellipsis, so an
// empty or long value does not change the row height. The list depends on this when it measures
// one row for all.
void textLabel(Gtk::Label& label, const char* styleClass) {
    label.set_xalign(0.0F);
    label.set_ellipsize(Pango::ELLIPSIZE_END);
    label.set_single_line_mode(true);
    label.get_style_context()->add_class(styleClass);
}

}  // namespace

CustomerRow::CustomerRow() {
    set_visible_window(true);
    add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK);
    get_style_context()->add_class("pos-customer-row");

    textLabel(wideName_, "pos-customer-name");
    textLabel(wideStreet_, "pos-customer-detail");
    textLabel(widePhone_, "pos-customer-detail");
    auto* columns = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    // Equal column widths make names, streets and phones line up from row to row, whatever their
    // text.
    columns->set_homogeneous(true);
    columns->pack_start(wideName_, Gtk::PACK_EXPAND_WIDGET);
    columns->pack_start(wideStreet_, Gtk::PACK_EXPAND_WIDGET);
    columns->pack_start(widePhone_, Gtk::PACK_EXPAND_WIDGET);
    wideBox_.pack_start(*columns, Gtk::PACK_EXPAND_WIDGET);
    wideEdit_.set_image_from_icon_name("document-edit-symbolic", Gtk::ICON_SIZE_BUTTON);
    wideEdit_.set_relief(Gtk::RELIEF_NONE);
    wideEdit_.set_valign(Gtk::ALIGN_CENTER);
    // The edit buttons take no keyboard focus, so clicking one does not move the focus into a
    // pooled row.
    wideEdit_.set_can_focus(false);
    wideEdit_.get_style_context()->add_class("pos-customer-edit");
    wideEdit_.signal_clicked().connect([this] { editPressed_.emit(); });
    wideBox_.pack_start(wideEdit_, Gtk::PACK_SHRINK);
    wideBox_.get_style_context()->add_class("pos-customer-row-wide");
    wideBox_.show_all();

    textLabel(name_, "pos-customer-name");
    textLabel(street_, "pos-customer-detail");
    textLabel(phone_, "pos-customer-detail");
    narrowBox_.pack_start(name_, Gtk::PACK_SHRINK);
    narrowBox_.pack_start(street_, Gtk::PACK_SHRINK);
    narrowBox_.pack_start(phone_, Gtk::PACK_SHRINK);
    divider_.set_margin_top(6);
    narrowBox_.pack_start(divider_, Gtk::PACK_SHRINK);
    // Icon and text are one control: either starts the edit.
    editContent_.pack_start(
        *Gtk::make_managed<Gtk::Image>("document-edit-symbolic", Gtk::ICON_SIZE_BUTTON),
        Gtk::PACK_SHRINK);
    editText_.get_style_context()->add_class("pos-customer-edit-text");
    editContent_.pack_start(editText_, Gtk::PACK_SHRINK);
    edit_.add(editContent_);
    edit_.set_relief(Gtk::RELIEF_NONE);
    edit_.set_halign(Gtk::ALIGN_START);
    edit_.set_can_focus(false);
    edit_.get_style_context()->add_class("pos-customer-edit");
    edit_.signal_clicked().connect([this] { editPressed_.emit(); });
    narrowBox_.pack_start(edit_, Gtk::PACK_SHRINK);
    narrowBox_.get_style_context()->add_class("pos-customer-row-narrow");
    // Shown now although it has no parent yet, so that setWide() only has to add it.
    narrowBox_.show_all();

    // Matches the initial value of wide_; setWide() returns early on an equal value and would not
    // correct a mismatch.
    add(wideBox_);
    rename();
}

// Setting a label's text queues a resize, so labels that already show the text are left alone;
// rebinding during scrolling stays cheap.
void CustomerRow::setIfChanged(Gtk::Label& label, const std::string& text) {
    if (label.get_text() != text) {
        label.set_text(text);
    }
}

void CustomerRow::bind(std::size_t index, const Customer& customer, bool selected) {
    const bool moved = index != index_;
    index_ = index;
    // A missing field becomes empty text, which clears what the row's previous customer left
    // there.
    const std::string name = customer.name.value_or("");
    const std::string street = customer.street.value_or("");
    const std::string phone = customer.phone.value_or("");
    setIfChanged(wideName_, name);
    setIfChanged(wideStreet_, street);
    setIfChanged(widePhone_, phone);
    setIfChanged(name_, name);
    setIfChanged(street_, street);
    setIfChanged(phone_, phone);
    // Names depend on the index alone. A first bind to index 0 is not a move, but the constructor
    // has already named the row for 0.
    if (moved) {
        rename();
    }
    get_accessible()->set_name(name);
    setSelected(selected);
}

void CustomerRow::setSelected(bool selected) {
    if (selected == selected_) {
        return;
    }
    selected_ = selected;
    auto style = get_style_context();
    if (selected) {
        style->add_class("pos-customer-row-selected");
    } else {
        style->remove_class("pos-customer-row-selected");
    }
}

void CustomerRow::setWide(bool wide) {
    if (wide == wide_) {
        return;
    }
    wide_ = wide;
    // The event box holds a single child, so the old layout must come out first. Both boxes are
    // members and survive the removal.
    remove();
    add(wide ? static_cast<Gtk::Widget&>(wideBox_) : static_cast<Gtk::Widget&>(narrowBox_));
    rename();
}

void CustomerRow::setEditText(const std::string& text) {
    setIfChanged(editText_, text);
    // The wide button shows only an icon, so its text appears as a tooltip and as the accessible
    // name.
    wideEdit_.set_tooltip_text(text);
    wideEdit_.get_accessible()->set_name(text);
    edit_.get_accessible()->set_name(text);
}

// Names follow the customer's place in the list, so tests and screen readers find a row and
// its edit control whichever pooled widget shows it.
void CustomerRow::rename() {
    const std::string place = std::to_string(index_);
    set_name("customerRow" + place);
    // Only the button in the current layout carries the name, so a search by name finds one
    // control: for index 3 in the wide layout wideEdit_ is customerEdit3 and edit_ has none.
    wideEdit_.set_name(wide_ ? "customerEdit" + place : "");
    edit_.set_name(wide_ ? "" : "customerEdit" + place);
}

bool CustomerRow::on_button_press_event(GdkEventButton* event) {
    // A double click also sends a GDK_2BUTTON_PRESS event, which does not arm the row again and
    // goes to the default handler.
    if (event->button == 1 && event->type == GDK_BUTTON_PRESS) {
        pressed_ = true;
        return true;
    }
    return Gtk::EventBox::on_button_press_event(event);
}

bool CustomerRow::on_button_release_event(GdkEventButton* event) {
    // A release counts only after a press on this same row.
    if (event->button != 1 || !pressed_) {
        return Gtk::EventBox::on_button_release_event(event);
    }
    pressed_ = false;
    // Moving off the row before letting go cancels the tap. In a row 50 high, y = 49 still counts
    // and y = 50 does not.
    if (event->x >= 0 && event->y >= 0 && event->x < get_allocated_width() &&
        event->y < get_allocated_height()) {
        tapped_.emit();
    }
    return true;
}

}  // namespace pos
