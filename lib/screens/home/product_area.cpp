/*
 * Places two widgets that it does not own side by side, and decides at each allocation, from the
 * window's size, whether the second one is shown. The constructor takes them as children and the
 * destructor lets them go, so both have to outlive the area. The size it requests is the grid's
 * alone.
 */
#include "screens/home/product_area.h"

#include <algorithm>
#include <cmath>

#include "screens/dashboard/wide_layout.h"

namespace pos {

ProductArea::ProductArea(Gtk::Widget& grid, Gtk::Widget& cart) : grid_(grid), cart_(cart) {
    set_name("productArea");
    // Without a window of its own the area draws on its parent's, so child boxes start at the
    // allocation's x and y, not at 0.
    set_has_window(false);
    grid_.set_parent(*this);
    cart_.set_parent(*this);
}

ProductArea::~ProductArea() {
    grid_.unparent();
    cart_.unparent();
}

int ProductArea::gridWidth(int windowWidth, bool wide) {
    // A wide window of 1280 gives 711.1, rounded to 711; one of 1000 gives 555.6, rounded to 556.
    return wide ? static_cast<int>(std::lround(windowWidth / 1.8)) : windowWidth;
}

void ProductArea::on_size_allocate(Gtk::Allocation& allocation) {
    set_allocation(allocation);
    const auto window = windowSize(*this);
    const bool wide = isTablet(window.get_width(), window.get_height());
    // The share is taken from the window, so it is capped at the area's own width; cartWidth below
    // therefore cannot become negative.
    const int gridWidth =
        std::min(allocation.get_width(), ProductArea::gridWidth(window.get_width(), wide));
    int minimum = 0;
    int natural = 0;
    // The result is not used: GTK expects a widget to be measured before it is allocated.
    grid_.get_preferred_height_for_width(gridWidth, minimum, natural);
    Gtk::Allocation gridBox(allocation.get_x(), allocation.get_y(), gridWidth,
                            allocation.get_height());
    grid_.size_allocate(gridBox);

    // Child visibility is separate from the cart's own visible flag, so a show_all() on the page
    // does not bring the cart back in the narrow layout.
    if (cart_.get_child_visible() != wide) {
        cart_.set_child_visible(wide);
    }
    if (wide) {
        const int cartWidth = allocation.get_width() - gridWidth;
        cart_.get_preferred_height_for_width(cartWidth, minimum, natural);
        Gtk::Allocation cartBox(allocation.get_x() + gridWidth, allocation.get_y(), cartWidth,
                                allocation.get_height());
        cart_.size_allocate(cartBox);
    }
}

// GTK reaches the children through this when it draws the container or walks its tree. The cart is
// passed on even while it is not shown.
void ProductArea::forall_vfunc(gboolean, GtkCallback callback, gpointer callbackData) {
    Gtk::Widget* children[] = {&grid_, &cart_};
    for (auto* child : children) {
        callback(child->gobj(), callbackData);
    }
}

void ProductArea::on_remove(Gtk::Widget* child) {
    if (child && child->get_parent() == this) {
        child->unparent();
    }
}

GType ProductArea::child_type_vfunc() const {
    // Tells GTK that the container takes no further children.
    return G_TYPE_NONE;
}

void ProductArea::get_preferred_width_vfunc(int& minimum, int& natural) const {
    grid_.get_preferred_width(minimum, natural);
}

void ProductArea::get_preferred_height_vfunc(int& minimum, int& natural) const {
    grid_.get_preferred_height(minimum, natural);
}

}  // namespace pos
