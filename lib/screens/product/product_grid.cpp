/*
 * Shows a product list of any length with a small pool of tile widgets, placed by hand inside the
 * grid's own window. Wheel, drag and scroll bar each change the shared adjustment; its signal
 * leads to onScrolled, which rebinds tiles and queues an allocation. on_size_allocate then
 * measures, sets the scroll range, binds and places, in that order, as each step reads what the
 * one before stored. tiles_ and shown_ run in parallel: shown_[slot] is the index of the product
 * that tiles_[slot] displays.
 */
#include "screens/product/product_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "screens/dashboard/wide_layout.h"

namespace pos {
namespace {

// Marks a pool slot that shows no product; it can't clash with a real index.
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
// Asked for in both directions; the grid fills whatever larger size its parent gives.
constexpr int kMinimumSize = 120;
// A press that moves less than this is a tap on a tile.
constexpr double kDragThreshold = 8;

}  // namespace

ProductGrid::ProductGrid(ImageCache& cache, ColumnsRule columns)
    : cache_(cache),
      columnsRule_(columns),
      adjustment_(Gtk::Adjustment::create(0, 0, 0)),
      scrollbar_(adjustment_, Gtk::ORIENTATION_VERTICAL) {
    set_name("productGrid");
    // With a window of its own the grid places children from (0, 0), and rows scrolled partly out
    // of view are cut off at its edges.
    set_has_window(true);
    get_style_context()->add_class("pos-product-grid");
    add_events(Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK | Gdk::BUTTON_PRESS_MASK |
               Gdk::BUTTON_RELEASE_MASK | Gdk::BUTTON_MOTION_MASK | Gdk::TOUCH_MASK);
    scrollbar_.set_name("productGridScrollbar");
    // Children are attached with set_parent instead of add, so the destructor has to unparent them
    // itself.
    scrollbar_.set_parent(*this);
    scrollbar_.show();
    adjustment_->signal_value_changed().connect(sigc::mem_fun(*this, &ProductGrid::onScrolled));
    // Ahead of the tiles, so a drag that starts on a tile scrolls instead of pressing it.
    drag_ = Gtk::GestureDrag::create(*this);
    drag_->set_propagation_phase(Gtk::PHASE_CAPTURE);
    drag_->signal_drag_begin().connect(sigc::mem_fun(*this, &ProductGrid::onDragBegin));
    drag_->signal_drag_update().connect(sigc::mem_fun(*this, &ProductGrid::onDragUpdate));
}

ProductGrid::~ProductGrid() {
    for (auto& tile : tiles_) {
        tile->unparent();
    }
    scrollbar_.unparent();
}

// An 800 x 1280 window gives 4 columns, 1280 x 800 gives 3 and 480 x 800 gives 2. A square window
// counts as tall, so 700 x 700 gives 4.
int ProductGrid::columnsFor(int windowWidth, int windowHeight) {
    if (windowWidth > 600 && windowWidth <= windowHeight) {
        return 4;
    }
    return windowWidth > windowHeight ? 3 : 2;
}

// Tiles grow relatively taller as the window narrows: the ratio is 0.9 at 900 pixels and 0.75 at
// 360. An unknown width of 0 gives square tiles.
double ProductGrid::tileAspect(int windowWidth) {
    return windowWidth > 0 ? 1.0 - 90.0 / windowWidth : 1.0;
}

void ProductGrid::setProducts(Products products) {
    products_ = std::move(products);
    // Forgetting the bindings makes each tile in view go through setProduct again, even when the
    // same record stays at the same index, so its texts are read anew.
    std::fill(shown_.begin(), shown_.end(), kNone);
    // Rows and scroll range follow at the next allocation; bind now so the first frame has tiles.
    bindVisible();
    queue_allocate();
}

void ProductGrid::appendProducts(const Products& more) {
    if (more.empty()) {
        return;
    }
    // Earlier indexes don't move, so shown_ stays valid and only newly visible products need
    // binding.
    products_.insert(products_.end(), more.begin(), more.end());
    bindVisible();
    queue_allocate();
}

void ProductGrid::scrollToTop() {
    // The rebinding comes from the adjustment's signal; at the top already, nothing happens.
    adjustment_->set_value(0);
}

// Searches the pool, not the list, so a product out of view gives null. The tile returned may show
// another product after the next scroll.
ProductLayout* ProductGrid::tileAt(std::size_t index) const {
    for (std::size_t slot = 0; slot < tiles_.size(); ++slot) {
        if (shown_[slot] == index) {
            return tiles_[slot].get();
        }
    }
    return nullptr;
}

void ProductGrid::measure(int width) {
    const auto window = windowSize(*this);
    // A size of 1 or less means the window has no real size yet, so the grid's own measures stand
    // in.
    const int windowWidth = window.get_width() > 1 ? window.get_width() : width;
    const int windowHeight = window.get_height() > 1 ? window.get_height() : get_allocated_height();
    columns_ = columnsRule_(windowWidth, windowHeight);
    // The column rule must return at least 1, since this and the row arithmetic divide by it. The
    // width stays fractional: 1000 pixels in 3 columns is 333.33, rounded only when tiles are
    // placed.
    tileWidth_ = static_cast<double>(std::max(0, width)) / columns_;
    tileHeight_ = std::max(1.0, tileWidth_ / tileAspect(windowWidth));
}

int ProductGrid::tileAreaWidth() const {
    int minimum = 0;
    int natural = 0;
    scrollbar_.get_preferred_width(minimum, natural);
    // The remaining strip belongs to the scroll bar; onDragBegin uses the same border to tell the
    // two apart.
    return std::max(0, get_allocated_width() - natural);
}

std::size_t ProductGrid::rowCount() const {
    const auto columns = static_cast<std::size_t>(columns_);
    // Rounds up so a part-filled last row counts: 10 products in 4 columns give (10 + 3) / 4 = 3
    // rows.
    return (products_.size() + columns - 1) / columns;
}

void ProductGrid::bindVisible() {
    const double top = adjustment_->get_value();
    const double height = get_allocated_height();
    const auto columns = static_cast<std::size_t>(columns_);
    std::size_t first = 0;
    std::size_t end = 0;
    // Before the first real allocation there is no tile size to work with, so the range stays
    // empty and no tiles are built.
    if (height > 1 && tileWidth_ > 0) {
        // With rows 200 high, a scroll position of 250 and a height of 600, rows 1 up to but not
        // including 5 are in view; in 3 columns that is products 3 to 14.
        const auto firstRow = static_cast<std::size_t>(std::floor(top / tileHeight_));
        const auto endRow =
            std::min(rowCount(), static_cast<std::size_t>(std::ceil((top + height) / tileHeight_)));
        first = std::min(firstRow * columns, products_.size());
        // The end must not fall below the start, or the unsigned end - first would wrap. A scroll
        // position left beyond a shortened list clamps both to the product count.
        end = std::min(std::max(endRow, firstRow) * columns, products_.size());
    }
    while (tiles_.size() < end - first) {
        auto tile = std::make_unique<ProductLayout>(cache_);
        tile->set_parent(*this);
        // The handler reads the product at the moment of the click, because the tile may have been
        // rebound since. The raw pointer holds while the vector grows, as the tile itself doesn't
        // move.
        tile->signal_clicked().connect([this, raw = tile.get()] {
            if (raw->product()) {
                tapped_.emit(raw->product());
            }
        });
        tile->show();
        tiles_.push_back(std::move(tile));
        // A slot is the index modulo the pool size, so growing the pool moves products to other
        // slots and the old bindings no longer apply.
        shown_.assign(tiles_.size(), kNone);
    }
    // A product keeps its tile while it stays in view: scrolling a row rebinds one row of tiles.
    std::vector<bool> used(tiles_.size(), false);
    for (std::size_t index = first; index < end; ++index) {
        // The range is never longer than the pool, so no two products share a slot. With 12 tiles,
        // moving from products 0-11 to 3-14 leaves 3-11 alone and gives slots 0-2 to 12-14.
        const std::size_t slot = index % tiles_.size();
        used[slot] = true;
        if (shown_[slot] != index || tiles_[slot]->product() != products_[index]) {
            tiles_[slot]->setProduct(products_[index]);
            shown_[slot] = index;
        }
    }
    for (std::size_t slot = 0; slot < tiles_.size(); ++slot) {
        if (!used[slot]) {
            shown_[slot] = kNone;
        }
        // Spare tiles are hidden and kept for later, not destroyed.
        if (tiles_[slot]->get_child_visible() != used[slot]) {
            tiles_[slot]->set_child_visible(used[slot]);
        }
    }
}

void ProductGrid::placeTiles() {
    const double top = adjustment_->get_value();
    const auto columns = static_cast<std::size_t>(columns_);
    for (std::size_t slot = 0; slot < tiles_.size(); ++slot) {
        const std::size_t index = shown_[slot];
        if (index == kNone) {
            continue;
        }
        const std::size_t row = index / columns;
        const std::size_t column = index % columns;
        // Both edges are rounded and the width is their difference, so neighbours meet without
        // gaps: columns of 333.33 get edges 0, 333, 667 and 1000.
        const int x = static_cast<int>(std::lround(column * tileWidth_));
        const int width = static_cast<int>(std::lround((column + 1) * tileWidth_)) - x;
        const int y = static_cast<int>(std::lround(row * tileHeight_ - top));
        const int height = static_cast<int>(std::lround((row + 1) * tileHeight_ - top)) - y;
        int minimum = 0;
        int natural = 0;
        // The result is unused; GTK expects a widget to be asked for its size before it is
        // allocated one.
        tiles_[slot]->get_preferred_height_for_width(width, minimum, natural);
        Gtk::Allocation box(x, y, width, height);
        tiles_[slot]->size_allocate(box);
    }
}

void ProductGrid::onScrolled() {
    // Configuring the adjustment during allocation can raise this signal. on_size_allocate binds
    // and places afterwards itself, and must not queue another layout from within its own.
    if (allocating_) {
        return;
    }
    bindVisible();
    queue_allocate();
}

void ProductGrid::onDragBegin(double x, double) {
    dragging_ = false;
    // Drag offsets count from the press, so the position at that moment is the base for the whole
    // drag.
    dragFrom_ = adjustment_->get_value();
    // The scroll bar drags itself.
    if (x >= tileAreaWidth()) {
        drag_->set_state(Gtk::EVENT_SEQUENCE_DENIED);
    }
}

void ProductGrid::onDragUpdate(double, double dy) {
    if (!dragging_) {
        if (std::abs(dy) < kDragThreshold) {
            return;
        }
        dragging_ = true;
        // Claiming the sequence takes the press away from the tile beneath, so it isn't clicked on
        // release. Until then the tile may still receive it as a tap.
        drag_->set_state(Gtk::EVENT_SEQUENCE_CLAIMED);
    }
    const double last = adjustment_->get_upper() - adjustment_->get_page_size();
    // Content follows the finger: starting at 300, a move 50 upwards (dy = -50) scrolls to 350. A
    // list shorter than the view has a negative last position, hence the inner maximum.
    adjustment_->set_value(std::clamp(dragFrom_ - dy, 0.0, std::max(0.0, last)));
}

void ProductGrid::on_realize() {
    set_realized();
    const auto box = get_allocation();
    GdkWindowAttr attributes{};
    attributes.x = box.get_x();
    attributes.y = box.get_y();
    attributes.width = box.get_width();
    attributes.height = box.get_height();
    attributes.window_type = GDK_WINDOW_CHILD;
    attributes.wclass = GDK_INPUT_OUTPUT;
    attributes.event_mask = get_events() | Gdk::EXPOSURE_MASK;
    window_ = Gdk::Window::create(get_parent_window(), &attributes, GDK_WA_X | GDK_WA_Y);
    set_window(window_);
    // Ties the window's events to this widget, so GTK delivers them here.
    register_window(window_);
}

void ProductGrid::on_unrealize() {
    // The default handler unregisters and destroys the widget's own window.
    Gtk::Container::on_unrealize();
    window_.reset();
}

void ProductGrid::on_size_allocate(Gtk::Allocation& allocation) {
    set_allocation(allocation);
    // Unset until the grid is realized; on_realize then creates the window from the stored
    // allocation.
    if (window_) {
        window_->move_resize(allocation.get_x(), allocation.get_y(), allocation.get_width(),
                             allocation.get_height());
    }
    const int width = allocation.get_width();
    const int height = allocation.get_height();
    if (width <= 1 || height <= 1) {
        // Not really shown (a page set aside): keep the rows and scroll position as they are.
        return;
    }
    const int areaWidth = tileAreaWidth();
    measure(areaWidth);

    allocating_ = true;
    const double content = rowCount() * tileHeight_;
    // Pulls the position back when the content has shrunk: 4 rows of 200 in a height of 600 can
    // scroll to 200 at most, so 500 becomes 200.
    const double value = std::clamp(adjustment_->get_value(), 0.0, std::max(0.0, content - height));
    adjustment_->configure(value, 0, content, tileHeight_ / 4, height * 0.9, height);
    allocating_ = false;

    bindVisible();
    placeTiles();

    int minimum = 0;
    int natural = 0;
    scrollbar_.get_preferred_height(minimum, natural);
    Gtk::Allocation bar(areaWidth, 0, width - areaWidth, height);
    scrollbar_.size_allocate(bar);
}

bool ProductGrid::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    get_style_context()->render_background(cr, 0, 0, get_allocated_width(), get_allocated_height());
    return Gtk::Container::on_draw(cr);
}

bool ProductGrid::on_scroll_event(GdkEventScroll* event) {
    // The step grows more slowly than the view: a page of 1000 moves by 100, one of 512 by 64.
    const double step = std::pow(std::max(1.0, adjustment_->get_page_size()), 2.0 / 3.0);
    double delta = 0;
    switch (event->direction) {
        case GDK_SCROLL_UP:
            delta = -step;
            break;
        case GDK_SCROLL_DOWN:
            delta = step;
            break;
        case GDK_SCROLL_SMOOTH:
            delta = event->delta_y * step;
            break;
        default:
            // Sideways scrolling isn't handled here, so the event goes on to the parent.
            return false;
    }
    const double last = adjustment_->get_upper() - adjustment_->get_page_size();
    adjustment_->set_value(std::clamp(adjustment_->get_value() + delta, 0.0, std::max(0.0, last)));
    return true;
}

void ProductGrid::forall_vfunc(gboolean, GtkCallback callback, gpointer callbackData) {
    // The pointers are gathered first, so the loop doesn't depend on tiles_ staying unchanged
    // during the callbacks.
    std::vector<Gtk::Widget*> children;
    children.reserve(tiles_.size() + 1);
    for (auto& tile : tiles_) {
        children.push_back(tile.get());
    }
    children.push_back(&scrollbar_);
    for (auto* child : children) {
        callback(child->gobj(), callbackData);
    }
}

void ProductGrid::on_remove(Gtk::Widget* child) {
    if (child && child->get_parent() == this) {
        child->unparent();
    }
}

GType ProductGrid::child_type_vfunc() const {
    // Tells GTK that no child can be added from outside; the grid makes its own.
    return G_TYPE_NONE;
}

Gtk::SizeRequestMode ProductGrid::get_request_mode_vfunc() const {
    return Gtk::SIZE_REQUEST_CONSTANT_SIZE;
}

void ProductGrid::get_preferred_width_vfunc(int& minimum, int& natural) const {
    minimum = kMinimumSize;
    natural = kMinimumSize;
}

void ProductGrid::get_preferred_height_vfunc(int& minimum, int& natural) const {
    minimum = kMinimumSize;
    natural = kMinimumSize;
}

void ProductGrid::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
    get_preferred_width_vfunc(minimum, natural);
}

void ProductGrid::get_preferred_height_for_width_vfunc(int, int& minimum, int& natural) const {
    get_preferred_height_vfunc(minimum, natural);
}

}  // namespace pos
