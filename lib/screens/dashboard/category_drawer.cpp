/*
 * Slides a panel of category rows over the dimmed screen and turns a tap on a row into the
 * provider's selected category. attach() has to run before rows can be drawn; after that the
 * provider's change signal leads through rebuildRows() to showRows(), which copies names and
 * selection into the buttons. The rows hold positions rather than categories, so button order and
 * provider order must stay the same. Visibility doubles as the open state, and open() and close()
 * move the keyboard focus along with it.
 */
#include "screens/dashboard/category_drawer.h"

#include <string>

#include "providers/category_provider.h"

namespace pos {

CategoryDrawer::CategoryDrawer() {
    set_name("categoryDrawer");
    get_style_context()->add_class("pos-scrim");
    // A show_all() on a parent must not open the drawer, since being visible is what counts as
    // open.
    set_no_show_all(true);

    title_.set_name("drawerTitle");
    title_.set_xalign(0.0F);
    title_.set_margin_top(50);
    title_.get_style_context()->add_class("pos-drawer-title");
    scroll_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroll_.add(rows_);
    panel_.set_name("drawerPanel");
    panel_.get_style_context()->add_class("pos-drawer");
    panel_.set_size_request(kWidth, -1);
    panel_.pack_start(title_, Gtk::PACK_SHRINK);
    panel_.pack_start(scroll_, Gtk::PACK_EXPAND_WIDGET);
    // Taps on the panel itself do not reach the dimmed area behind it.
    panelEvents_.signal_button_press_event().connect([](GdkEventButton*) { return true; });
    panelEvents_.add(panel_);
    revealer_.set_transition_type(Gtk::REVEALER_TRANSITION_TYPE_SLIDE_RIGHT);
    revealer_.set_halign(Gtk::ALIGN_START);
    revealer_.add(panelEvents_);
    add(revealer_);
    // open() shows just the outer box, so everything inside has to be visible beforehand.
    revealer_.show_all();
}

CategoryDrawer::~CategoryDrawer() {
    changed_.disconnect();
}

void CategoryDrawer::attach(CategoryProvider& categories) {
    categories_ = &categories;
    changed_ =
        categories.signalChanged().connect(sigc::mem_fun(*this, &CategoryDrawer::rebuildRows));
    // The signal tells of later changes only, so the present categories are drawn here.
    rebuildRows();
}

void CategoryDrawer::open() {
    show();
    revealer_.set_reveal_child(true);
    openChanged_.emit(true);
    // The row of the category shown, so Enter keeps it and the arrows move from there.
    const std::size_t selected = categories_ ? categories_->selected() : 0;
    // A selection past the last row falls back to the first row; with no rows the focus stays
    // where it is.
    if (selected < rowButtons_.size()) {
        rowButtons_[selected]->grab_focus();
    } else if (!rowButtons_.empty()) {
        rowButtons_.front()->grab_focus();
    }
}

void CategoryDrawer::close() {
    if (!get_visible()) {
        return;
    }
    auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
    // Read before hide(), which can itself take the focus away from the rows.
    const bool hadFocus = window && window->get_focus() && window->get_focus()->is_ancestor(*this);
    revealer_.set_reveal_child(false);
    hide();
    openChanged_.emit(false);
    // The signal above comes first because a listener may have made the opener insensitive, and
    // such a widget cannot take the focus.
    if (hadFocus && opener_) {
        opener_->grab_focus();
    }
}

bool CategoryDrawer::on_focus(Gtk::DirectionType direction) {
    if (Gtk::EventBox::on_focus(direction)) {
        return true;
    }
    // The base class found no further row in this direction, so the focus wraps. With three rows,
    // Tab on the last goes to the first, and Shift+Tab on the first goes to the last.
    if (!get_visible() || rowButtons_.empty()) {
        return false;
    }
    const bool forward = direction == Gtk::DIR_TAB_FORWARD || direction == Gtk::DIR_DOWN;
    (forward ? rowButtons_.front() : rowButtons_.back())->grab_focus();
    return true;
}

bool CategoryDrawer::on_button_press_event(GdkEventButton*) {
    close();
    return true;
}

void CategoryDrawer::rebuildRows() {
    const auto& categories = categories_->categories();
    // Buttons are replaced only when the number of categories changes; five renamed categories
    // keep their five buttons.
    if (rowButtons_.size() != categories.size()) {
        for (auto& row : rowButtons_) {
            rows_.remove(*row);
        }
        rowButtons_.clear();
        for (std::size_t position = 0; position < categories.size(); ++position) {
            auto row = std::make_unique<Gtk::Button>();
            row->set_name("categoryRow" + std::to_string(position));
            row->set_relief(Gtk::RELIEF_NONE);
            row->set_size_request(-1, kRowHeight);
            row->get_style_context()->add_class("pos-drawer-row");
            row->signal_clicked().connect([this, position] { choose(position); });
            rows_.pack_start(*row, Gtk::PACK_SHRINK);
            rowButtons_.push_back(std::move(row));
        }
    }
    showRows();
}

// Rows are updated in place: a row is often the one being tapped.
void CategoryDrawer::showRows() {
    const auto& categories = categories_->categories();
    for (std::size_t position = 0; position < rowButtons_.size(); ++position) {
        auto& row = *rowButtons_[position];
        // A category without a name still gets a row, which keeps positions aligned with the
        // provider.
        const std::string name = categories[position].name.value_or("");
        row.set_label(name);
        row.get_accessible()->set_name(name);
        if (auto* label = dynamic_cast<Gtk::Label*>(row.get_child())) {
            label->set_xalign(0.0F);
            label->set_ellipsize(Pango::ELLIPSIZE_END);
        }
        auto style = row.get_style_context();
        if (position == categories_->selected()) {
            style->add_class("pos-drawer-row-selected");
        } else {
            style->remove_class("pos-drawer-row-selected");
        }
    }
    rows_.show_all();
}

void CategoryDrawer::choose(std::size_t position) {
    // Closing first hands the focus back before the new selection sets off its updates.
    close();
    categories_->setSelected(position);
}

}  // namespace pos
