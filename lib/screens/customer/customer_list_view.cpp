/*
 * Draws a long customer list with a small pool of row widgets inside a container that does its own
 * scrolling. Scrolling by wheel, drag or scroll bar changes the shared adjustment; that rebinds
 * the pool in bindVisible() and queues an allocation, where placeRows() positions the rows.
 * Allocation also picks the layout, measures the row height and sets the adjustment's range.
 * shown_ runs parallel to rows_ and records which customer each slot holds, so both must change
 * together. Taps and edits leave the view as customer indexes.
 */
#include "screens/customer/customer_list_view.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "screens/dashboard/wide_layout.h"

namespace pos {
namespace {

// Marks a pool slot that shows no customer; no real index can reach this value.
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
constexpr int kMinimumSize = 120;
// A press that moves less than this is a tap on a row.
constexpr double kDragThreshold = 8;

}  // namespace

CustomerListView::CustomerListView()
    : adjustment_(Gtk::Adjustment::create(0, 0, 0)),
      scrollbar_(adjustment_, Gtk::ORIENTATION_VERTICAL) {
    set_name("customerList");
    // The container has a window of its own, created in on_realize(), so rows scrolled partly out
    // of view are clipped to it and input between rows still arrives here.
    set_has_window(true);
    get_style_context()->add_class("pos-customer-list");
    add_events(Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK | Gdk::BUTTON_PRESS_MASK |
               Gdk::BUTTON_RELEASE_MASK | Gdk::BUTTON_MOTION_MASK | Gdk::TOUCH_MASK);
    scrollbar_.set_name("customerListScrollbar");
    // Attached with set_parent() rather than add(), so this class must also report the scroll bar
    // in forall_vfunc(), allocate it and unparent it.
    scrollbar_.set_parent(*this);
    scrollbar_.show();
    adjustment_->signal_value_changed().connect(
        sigc::mem_fun(*this, &CustomerListView::onScrolled));
    // Ahead of the rows, so a drag that starts on a row scrolls instead of tapping it.
    drag_ = Gtk::GestureDrag::create(*this);
    drag_->set_propagation_phase(Gtk::PHASE_CAPTURE);
    drag_->signal_drag_begin().connect(sigc::mem_fun(*this, &CustomerListView::onDragBegin));
    drag_->signal_drag_update().connect(sigc::mem_fun(*this, &CustomerListView::onDragUpdate));
}

// The children are members, so they are detached here, while the container is still whole, before
// their own destructors run.
CustomerListView::~CustomerListView() {
    for (auto& row : rows_) {
        row->unparent();
    }
    scrollbar_.unparent();
}

void CustomerListView::setCustomers(CustomerList customers) {
    customers_ = std::move(customers);
    // The slots are forgotten because an index now means a customer of the new list. bindVisible()
    // fills them again, and the queued allocation then corrects the scroll range.
    std::fill(shown_.begin(), shown_.end(), kNone);
    bindVisible();
    queue_allocate();
}

void CustomerListView::setSelected(int index) {
    if (index == selected_) {
        return;
    }
    selected_ = index;
    // Only bound rows need repainting; a customer out of view gets its selected state from bind()
    // when it scrolls in.
    for (std::size_t slot = 0; slot < rows_.size(); ++slot) {
        if (shown_[slot] != kNone) {
            rows_[slot]->setSelected(static_cast<int>(shown_[slot]) == selected_);
        }
    }
}

// With rows 50 high, a page of 200 and the view at 100, row 6 spans 300 to 350 and ends below 300,
// so the view moves to 150. Row 1 starts at 50, above the view, so the view moves to 50. A row
// wholly in view moves nothing.
void CustomerListView::showRow(std::size_t index) {
    const double top = index * rowHeight_;
    const double page = adjustment_->get_page_size();
    const double value = adjustment_->get_value();
    if (top < value) {
        scrollTo(top);
    } else if (top + rowHeight_ > value + page) {
        scrollTo(top + rowHeight_ - page);
    }
}

void CustomerListView::scrollToTop() {
    adjustment_->set_value(0);
}

void CustomerListView::setEditText(std::string text) {
    editText_ = std::move(text);
    for (auto& row : rows_) {
        row->setEditText(editText_);
    }
}

// Searches the pool only, so a customer out of view gives nullptr. The widget returned may show
// another customer after the next scroll.
CustomerRow* CustomerListView::rowAt(std::size_t index) const {
    for (std::size_t slot = 0; slot < rows_.size(); ++slot) {
        if (shown_[slot] == index) {
            return rows_[slot].get();
        }
    }
    return nullptr;
}

// The width left of the scroll bar. It places the bar and also tells a drag on the rows from one
// on the bar, so both must use this same figure.
int CustomerListView::rowAreaWidth() const {
    int minimum = 0;
    int natural = 0;
    scrollbar_.get_preferred_width(minimum, natural);
    return std::max(0, get_allocated_width() - natural);
}

CustomerRow& CustomerListView::makeRow() {
    auto row = std::make_unique<CustomerRow>();
    row->setWide(wide_);
    row->setEditText(editText_);
    row->set_parent(*this);
    // The pool slot, not the index: a row is rebound to other customers as the view scrolls.
    row->signalTapped().connect([this, raw = row.get()] {
        // A pooled row can keep an index from a longer, earlier list; such an index is dropped
        // here instead of being reported.
        if (raw->index() < customers_.size()) {
            tapped_.emit(raw->index());
        }
    });
    row->signalEdit().connect([this, raw = row.get()] {
        if (raw->index() < customers_.size()) {
            edit_.emit(raw->index());
        }
    });
    row->show();
    rows_.push_back(std::move(row));
    // Growing the pool changes index % rows_.size() for the slots, so every binding is cleared.
    // Each caller must run bindVisible() afterwards.
    shown_.assign(rows_.size(), kNone);
    return *rows_.back();
}

void CustomerListView::bindVisible() {
    const double top = adjustment_->get_value();
    const double height = get_allocated_height();
    std::size_t first = 0;
    std::size_t end = 0;
    // Without a real height nothing counts as in view, and every row is hidden below. Otherwise,
    // rows 50 high seen from 120 with a height of 200 give first 2 and end 7, which includes the
    // rows cut off at both edges.
    if (height > 1) {
        first = std::min(static_cast<std::size_t>(std::floor(top / rowHeight_)), customers_.size());
        end = std::min(customers_.size(),
                       static_cast<std::size_t>(std::ceil((top + height) / rowHeight_)));
        // Both are unsigned, so end - first would wrap to a huge pool size if end were the
        // smaller.
        end = std::max(end, first);
    }
    while (rows_.size() < end - first) {
        makeRow();
    }
    // A customer keeps its row while it stays in view: scrolling one row rebinds one widget.
    std::vector<bool> used(rows_.size(), false);
    for (std::size_t index = first; index < end; ++index) {
        // The range is no longer than the pool, so its consecutive indexes get distinct slots.
        // With five slots, moving from customers 2 to 6 on to 3 to 7 changes only slot 2, from
        // customer 2 to 7.
        const std::size_t slot = index % rows_.size();
        used[slot] = true;
        rows_[slot]->bind(index, customers_[index], static_cast<int>(index) == selected_);
        shown_[slot] = index;
    }
    for (std::size_t slot = 0; slot < rows_.size(); ++slot) {
        if (!used[slot]) {
            shown_[slot] = kNone;
        }
        if (rows_[slot]->get_child_visible() != used[slot]) {
            rows_[slot]->set_child_visible(used[slot]);
        }
    }
}

void CustomerListView::placeRows() {
    const double top = adjustment_->get_value();
    const int width = rowAreaWidth();
    for (std::size_t slot = 0; slot < rows_.size(); ++slot) {
        const std::size_t index = shown_[slot];
        if (index == kNone) {
            continue;
        }
        // Both edges are rounded and the height is their difference, so neighbours meet without
        // gaps. With rows 50 high and the view at 0.5, row 0 runs from -1 to 50 and row 1 starts
        // at 50.
        const int y = static_cast<int>(std::lround(index * rowHeight_ - top));
        const int height = static_cast<int>(std::lround((index + 1) * rowHeight_ - top)) - y;
        int minimum = 0;
        int natural = 0;
        // GTK expects a widget to be measured before it is allocated; the results themselves are
        // not used.
        rows_[slot]->get_preferred_height_for_width(width, minimum, natural);
        Gtk::Allocation box(0, y, width, height);
        rows_[slot]->size_allocate(box);
    }
}

void CustomerListView::onScrolled() {
    // on_size_allocate() changes the adjustment itself and then binds and places the rows, so
    // reacting here would repeat the work and queue another allocation from inside one.
    if (allocating_) {
        return;
    }
    bindVisible();
    queue_allocate();
}

void CustomerListView::scrollTo(double value) {
    const double last = adjustment_->get_upper() - adjustment_->get_page_size();
    // A list shorter than the view makes last negative; raising it to 0 keeps the clamp's bounds
    // in order.
    adjustment_->set_value(std::clamp(value, 0.0, std::max(0.0, last)));
}

void CustomerListView::onDragBegin(double x, double) {
    dragging_ = false;
    dragFrom_ = adjustment_->get_value();
    // The scroll bar drags itself.
    if (x >= rowAreaWidth()) {
        drag_->set_state(Gtk::EVENT_SEQUENCE_DENIED);
    }
}

void CustomerListView::onDragUpdate(double, double dy) {
    if (!dragging_) {
        // Until the threshold is passed the sequence stays unclaimed, so the row still receives
        // the release and can report a tap. Afterwards dragging_ keeps small movements scrolling
        // too.
        if (std::abs(dy) < kDragThreshold) {
            return;
        }
        dragging_ = true;
        drag_->set_state(Gtk::EVENT_SEQUENCE_CLAIMED);
    }
    // dy is the distance from where the press began, not from the last update, so it is applied to
    // the starting position: from 100, a dy of -30 gives 130.
    scrollTo(dragFrom_ - dy);
}

// Creates the child window that set_has_window(true) promises. Registering it with the widget is
// what routes its events here.
void CustomerListView::on_realize() {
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
    register_window(window_);
}

void CustomerListView::on_unrealize() {
    // The default handler unregisters and destroys the widget's own window.
    Gtk::Container::on_unrealize();
    window_.reset();
}

void CustomerListView::on_size_allocate(Gtk::Allocation& allocation) {
    set_allocation(allocation);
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
    // The layout is settled before measuring, because the wide and stacked rows differ in height
    // and makeRow() copies wide_ into a new row.
    const bool wide = isTablet(*this);
    if (wide != wide_) {
        wide_ = wide;
        for (auto& row : rows_) {
            row->setWide(wide_);
        }
    }
    // Every row has the same lines, so one row's height is every row's.
    const int areaWidth = rowAreaWidth();
    // An empty pool gets one row just to be measured, even when there are no customers.
    auto& sample = rows_.empty() ? makeRow() : *rows_.front();
    int minimum = 0;
    int natural = 0;
    sample.get_preferred_height_for_width(areaWidth, minimum, natural);
    rowHeight_ = std::max(1, natural);

    allocating_ = true;
    const double content = customers_.size() * rowHeight_;
    // Keeps the position within the new length: 40 rows of 50 in a height of 600 allow at most
    // 1400. Content shorter than the view gives 0.
    const double value = std::clamp(adjustment_->get_value(), 0.0, std::max(0.0, content - height));
    adjustment_->configure(value, 0, content, rowHeight_, height * 0.9, height);
    allocating_ = false;

    bindVisible();
    placeRows();

    scrollbar_.get_preferred_height(minimum, natural);
    Gtk::Allocation bar(areaWidth, 0, width - areaWidth, height);
    scrollbar_.size_allocate(bar);
}

bool CustomerListView::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    get_style_context()->render_background(cr, 0, 0, get_allocated_width(), get_allocated_height());
    return Gtk::Container::on_draw(cr);
}

bool CustomerListView::on_scroll_event(GdkEventScroll* event) {
    // The step grows more slowly than the page: a page of 1000 scrolls by 100 per notch. Sideways
    // scrolling is left unhandled so that a parent may use it.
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
            return false;
    }
    scrollTo(adjustment_->get_value() + delta);
    return true;
}

void CustomerListView::forall_vfunc(gboolean, GtkCallback callback, gpointer callbackData) {
    // The pointers are gathered first, so the callbacks do not run inside a loop over rows_.
    std::vector<Gtk::Widget*> children;
    children.reserve(rows_.size() + 1);
    for (auto& row : rows_) {
        children.push_back(row.get());
    }
    children.push_back(&scrollbar_);
    for (auto* child : children) {
        callback(child->gobj(), callbackData);
    }
}

void CustomerListView::on_remove(Gtk::Widget* child) {
    if (child && child->get_parent() == this) {
        // Only detaches the child; rows_ keeps owning the row.
        child->unparent();
    }
}

GType CustomerListView::child_type_vfunc() const {
    // Tells GTK that no children can be added from outside.
    return G_TYPE_NONE;
}

Gtk::SizeRequestMode CustomerListView::get_request_mode_vfunc() const {
    // The requested size is fixed and does not depend on the number of customers; the parent has
    // to give the list its real space.
    return Gtk::SIZE_REQUEST_CONSTANT_SIZE;
}

void CustomerListView::get_preferred_width_vfunc(int& minimum, int& natural) const {
    minimum = kMinimumSize;
    natural = kMinimumSize;
}

void CustomerListView::get_preferred_height_vfunc(int& minimum, int& natural) const {
    minimum = kMinimumSize;
    natural = kMinimumSize;
}

void CustomerListView::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
    get_preferred_width_vfunc(minimum, natural);
}

void CustomerListView::get_preferred_height_for_width_vfunc(int, int& minimum, int& natural) const {
    get_preferred_height_vfunc(minimum, natural);
}

}  // namespace pos
