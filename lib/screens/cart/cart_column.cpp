/*
 * Stacks three children of the cart in a GTK container of its own. The constructor adopts them;
 * when asked for its size the column reports the widest child and the summed heights, and the real
 * split is made in the allocation. A removed child leaves an empty slot, which the size requests
 * and the iteration skip.
 */
#include "screens/cart/cart_column.h"

#include <algorithm>

#include "screens/dashboard/wide_layout.h"

namespace pos {

CartColumn::CartColumn(Gtk::Widget& lines, Gtk::Widget& totals, Gtk::Widget& keys)
    : children_{&lines, &totals, &keys} {
    set_has_window(false);
    for (auto* child : children_) {
        child->set_parent(*this);
    }
}

// Only children still parented here are detached; one that was moved elsewhere is left to its new
// parent.
CartColumn::~CartColumn() {
    for (auto* child : children_) {
        if (child && child->get_parent() == this) {
            child->unparent();
        }
    }
}

// The keys are measured first, at a third of the window but no less than their minimum, then the
// totals, and the lines get the rest. A window of 900, an allocation of 800 and totals of 60 give
// 300, 60 and 440. Capping the keys at the height keeps the clamp's upper bound from going below
// 0, so the three parts add up to the height.
void CartColumn::on_size_allocate(Gtk::Allocation& allocation) {
    set_allocation(allocation);
    auto& [lines, totals, keys] = children_;
    const int width = allocation.get_width();
    const int height = allocation.get_height();

    int minimum = 0;
    int natural = 0;
    keys->get_preferred_height_for_width(width, minimum, natural);
    const int keysHeight = std::min(std::max(windowSize(*this).get_height() / 3, minimum), height);
    totals->get_preferred_height_for_width(width, minimum, natural);
    const int totalsHeight = std::clamp(natural, 0, height - keysHeight);
    const int linesHeight = height - keysHeight - totalsHeight;

    const int x = allocation.get_x();
    int y = allocation.get_y();
    for (auto [child, childHeight] :
         {std::pair{lines, linesHeight}, {totals, totalsHeight}, {keys, keysHeight}}) {
        Gtk::Allocation part(x, y, width, childHeight);
        child->size_allocate(part);
        y += childHeight;
    }
}

void CartColumn::forall_vfunc(gboolean, GtkCallback callback, gpointer callbackData) {
    for (auto* child : children_) {
        if (child) {
            callback(child->gobj(), callbackData);
        }
    }
}

// The slot must be cleared, or the destructor and forall_vfunc() would use a pointer to a child
// that may be deleted.
void CartColumn::on_remove(Gtk::Widget* child) {
    for (auto*& held : children_) {
        if (held == child) {
            held->unparent();
            held = nullptr;
        }
    }
}

GType CartColumn::child_type_vfunc() const {
    return G_TYPE_NONE;
}

Gtk::SizeRequestMode CartColumn::get_request_mode_vfunc() const {
    return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

void CartColumn::get_preferred_width_vfunc(int& minimum, int& natural) const {
    minimum = natural = 0;
    for (const auto* child : children_) {
        if (!child || !child->get_visible()) {
            continue;
        }
        int childMinimum = 0;
        int childNatural = 0;
        child->get_preferred_width(childMinimum, childNatural);
        minimum = std::max(minimum, childMinimum);
        natural = std::max(natural, childNatural);
    }
}

void CartColumn::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
    minimum = natural = 0;
    for (const auto* child : children_) {
        if (!child || !child->get_visible()) {
            continue;
        }
        int childMinimum = 0;
        int childNatural = 0;
        child->get_preferred_height_for_width(width, childMinimum, childNatural);
        minimum += childMinimum;
        natural += childNatural;
    }
}

// Asked without a width, it answers for its minimum width, where wrapped text is tallest.
void CartColumn::get_preferred_height_vfunc(int& minimum, int& natural) const {
    int width = 0;
    int naturalWidth = 0;
    get_preferred_width_vfunc(width, naturalWidth);
    get_preferred_height_for_width_vfunc(width, minimum, natural);
}

void CartColumn::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
    get_preferred_width_vfunc(minimum, natural);
}

}  // namespace pos
