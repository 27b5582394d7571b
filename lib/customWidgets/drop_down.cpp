#include "customWidgets/drop_down.h"

#include <algorithm>

namespace pos {
namespace {

constexpr const char* kChosenEntry = "pos-drop-down-chosen";

}  // namespace

DropDown::DropDown() {
    get_style_context()->add_class("pos-drop-down");
    face_.set_ellipsize(Pango::ELLIPSIZE_END);
    face_.set_justify(Gtk::JUSTIFY_CENTER);
    face_.set_name("dropDownFace");
    add(face_);
    scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroller_.set_propagate_natural_height(true);
    scroller_.set_propagate_natural_width(true);
    list_.set_selection_mode(Gtk::SELECTION_NONE);
    list_.set_activate_on_single_click(true);
    list_.signal_row_activated().connect([this](Gtk::ListBoxRow* row) {
        if (row) {
            const auto position = static_cast<std::size_t>(row->get_index());
            popover_.popdown();
            choose(position);
        }
    });
    scroller_.add(list_);
    popover_.get_style_context()->add_class("pos-drop-down-menu");
    popover_.add(scroller_);
    scroller_.show_all();
    set_popover(popover_);
}

void DropDown::setAccessibleLabel(std::string label) {
    accessibleLabel_ = std::move(label);
    const std::string face = face_.get_text();
    get_accessible()->set_name(accessibleLabel_.empty() ? face
                               : face.empty()           ? accessibleLabel_
                                                        : accessibleLabel_ + ": " + face);
}

void DropDown::setEntries(std::vector<std::string> entries, std::optional<std::size_t> chosen) {
    if (chosen && *chosen >= entries.size()) {
        chosen.reset();
    }
    const bool sameEntries = entries == entries_;
    entries_ = std::move(entries);
    shown_ = chosen;
    face_.set_text(shown_ ? entries_[*shown_] : "");
    setAccessibleLabel(accessibleLabel_);
    if (!sameEntries) {
        for (auto* row : list_.get_children()) {
            gtk_widget_destroy(row->gobj());
        }
        for (std::size_t position = 0; position < entries_.size(); ++position) {
            auto* label = Gtk::make_managed<Gtk::Label>(entries_[position]);
            label->set_xalign(0.0F);
            auto* row = Gtk::make_managed<Gtk::ListBoxRow>();
            row->set_name("dropDownEntry" + std::to_string(position));
            row->add(*label);
            list_.append(*row);
        }
        list_.show_all();
    }
    const auto marked = highlighted();
    for (auto* child : list_.get_children()) {
        auto* row = dynamic_cast<Gtk::ListBoxRow*>(child);
        const auto position = static_cast<std::size_t>(row->get_index());
        auto style = row->get_style_context();
        if (std::find(marked.begin(), marked.end(), position) != marked.end()) {
            style->add_class(kChosenEntry);
        } else {
            style->remove_class(kChosenEntry);
        }
    }
}

std::vector<std::size_t> DropDown::highlighted() const {
    std::vector<std::size_t> marked;
    if (!shown_) {
        return marked;
    }
    for (std::size_t position = 0; position < entries_.size(); ++position) {
        if (entries_[position] == entries_[*shown_]) {
            marked.push_back(position);
        }
    }
    return marked;
}

void DropDown::choose(std::size_t position) {
    if (position < entries_.size() && is_sensitive()) {
        chosen_.emit(position);
    }
}

void DropDown::on_toggled() {
    if (get_active() && limit_) {
        scroller_.set_max_content_height(std::max(limit_(), 1));
    }
    Gtk::MenuButton::on_toggled();
}

}  // namespace pos
