/*
 * Shows a long list of equally tall orders with a small pool of cards and does its own scrolling.
 * shown_ runs parallel to cards_ and tells which order each slot holds, or kNone. Scrolling moves
 * the adjustment; bindVisible then hands cards to the orders in view and placeCards puts them at
 * their offsets, in that order, since placing relies on shown_. The selection belongs to the
 * owner: taps and arrow keys only emit activated_, and setSelected or setOrders brings the new
 * selection in.
 */
#include "screens/orders/order_list.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace pos {
namespace {

// Marks a slot without an order. Being the largest value, it also sorts spare cards behind the
// others in forall_vfunc.
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
constexpr int kMinimumWidth = 160;
constexpr int kMinimumHeight = OrderList::kCardHeight * 2;
// A press that moves less than this is a tap on a card.
constexpr double kDragThreshold = 8;

}  // namespace

OrderList::OrderList(DateText dateText)
    : dateText_(std::move(dateText)),
      adjustment_(Gtk::Adjustment::create(0, 0, 0)),
      scrollbar_(adjustment_, Gtk::ORIENTATION_VERTICAL) {
    set_name("orderList");
    set_has_window(true);
    set_can_focus(false);
    get_style_context()->add_class("pos-order-list");
    add_events(Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK | Gdk::BUTTON_PRESS_MASK |
               Gdk::BUTTON_RELEASE_MASK | Gdk::BUTTON_MOTION_MASK | Gdk::TOUCH_MASK |
               Gdk::KEY_PRESS_MASK);
    scrollbar_.set_name("orderListScrollbar");
    scrollbar_.set_parent(*this);
    scrollbar_.show();
    adjustment_->signal_value_changed().connect(sigc::mem_fun(*this, &OrderList::onScrolled));
    // Ahead of the cards, so a drag that starts on a card scrolls instead of pressing it.
    drag_ = Gtk::GestureDrag::create(*this);
    drag_->set_propagation_phase(Gtk::PHASE_CAPTURE);
    drag_->signal_drag_begin().connect(sigc::mem_fun(*this, &OrderList::onDragBegin));
    drag_->signal_drag_update().connect(sigc::mem_fun(*this, &OrderList::onDragUpdate));
}

OrderList::~OrderList() {
    // The children were attached with set_parent, not add, so they are detached by hand before the
    // members are destroyed.
    for (auto& card : cards_) {
        card->unparent();
    }
    scrollbar_.unparent();
}

void OrderList::setOrders(std::vector<OrderData> orders, std::size_t selected) {
    orders_ = std::move(orders);
    selected_ = selected;
    // The same index may now mean another order, so every slot is forgotten and bindVisible fills
    // the cards anew.
    std::fill(shown_.begin(), shown_.end(), kNone);
    scrollTo(selected_);
    bindVisible();
    queue_allocate();
}

void OrderList::setSelected(std::size_t selected) {
    if (selected == selected_) {
        return;
    }
    selected_ = selected;
    // Rebind the cards in view so the marked one follows.
    std::fill(shown_.begin(), shown_.end(), kNone);
    scrollTo(selected_);
    bindVisible();
    queue_allocate();
}

OrderCard* OrderList::cardAt(std::size_t index) const {
    for (std::size_t slot = 0; slot < cards_.size(); ++slot) {
        if (shown_[slot] == index) {
            return cards_[slot].get();
        }
    }
    return nullptr;
}

int OrderList::cardAreaWidth() const {
    int minimum = 0;
    int natural = 0;
    scrollbar_.get_preferred_width(minimum, natural);
    return std::max(0, get_allocated_width() - natural);
}

// Moves by the least that shows the whole card. In a view four cards high that starts at card 2,
// order 7 ends at 8 cards, so the value sought is 4 cards; order 1 lies above and gives 1 card;
// order 3 moves nothing.
void OrderList::scrollTo(std::size_t index) {
    const double height = get_allocated_height();
    if (height <= 1 || index >= orders_.size()) {
        // Without a real height there is nothing to measure against, so the wish is kept and
        // on_size_allocate carries it out.
        revealSelected_ = index < orders_.size();
        if (orders_.empty()) {
            adjustment_->set_value(0);
        }
        return;
    }
    revealSelected_ = false;
    const double top = static_cast<double>(index) * kCardHeight;
    const double bottom = top + kCardHeight;
    const double value = adjustment_->get_value();
    if (top < value) {
        adjustment_->set_value(top);
    } else if (bottom > value + height) {
        adjustment_->set_value(bottom - height);
    }
}

void OrderList::bindVisible() {
    const double top = adjustment_->get_value();
    const double height = get_allocated_height();
    std::size_t first = 0;
    std::size_t end = 0;
    if (height > 1) {
        // Partly visible cards count too: 2.5 cards down in a view of 3, first is 2 and end is 6.
        // Both are capped at the number of orders, as the scroll value may still come from a
        // longer list.
        first = std::min(static_cast<std::size_t>(std::floor(top / kCardHeight)), orders_.size());
        end = std::min(orders_.size(),
                       static_cast<std::size_t>(std::ceil((top + height) / kCardHeight)));
        end = std::max(end, first);
    }
    while (cards_.size() < end - first) {
        auto card = std::make_unique<OrderCard>();
        card->set_parent(*this);
        card->signal_clicked().connect([this, raw = card.get()] {
            // A card stands for different orders over time, so its order is looked up at the click
            // instead of being captured.
            for (std::size_t slot = 0; slot < cards_.size(); ++slot) {
                if (cards_[slot].get() == raw && shown_[slot] != kNone) {
                    activated_.emit(shown_[slot]);
                    return;
                }
            }
        });
        card->show();
        cards_.push_back(std::move(card));
        // A larger pool changes which slot index % size picks, so all slots are bound again.
        shown_.assign(cards_.size(), kNone);
    }
    // An order keeps its card while it stays in view: scrolling by one card rebinds one card.
    std::vector<bool> used(cards_.size(), false);
    for (std::size_t index = first; index < end; ++index) {
        // The pool is at least as large as the range, so neighbouring orders never share a slot.
        // With 5 cards, orders 3 to 7 use slots 3, 4, 0, 1, 2; moving on to 4 to 8 rebinds only
        // slot 3, to order 8.
        const std::size_t slot = index % cards_.size();
        used[slot] = true;
        if (shown_[slot] != index) {
            cards_[slot]->bind(orders_[index], index, index == selected_,
                               dateText_(orders_[index]));
            shown_[slot] = index;
        }
    }
    for (std::size_t slot = 0; slot < cards_.size(); ++slot) {
        // Spare cards stay in the pool as hidden children, ready for a later scroll.
        if (!used[slot]) {
            shown_[slot] = kNone;
            cards_[slot]->set_name("orderCardSpare");
        }
        if (cards_[slot]->get_child_visible() != used[slot]) {
            cards_[slot]->set_child_visible(used[slot]);
        }
    }
}

void OrderList::placeCards() {
    const double top = adjustment_->get_value();
    const int width = cardAreaWidth();
    for (std::size_t slot = 0; slot < cards_.size(); ++slot) {
        const std::size_t index = shown_[slot];
        if (index == kNone) {
            continue;
        }
        const int y = static_cast<int>(std::lround(static_cast<double>(index) * kCardHeight - top));
        int minimum = 0;
        int natural = 0;
        // The results are not used, but GTK 3 warns when a widget is allocated before its size was
        // asked for.
        cards_[slot]->get_preferred_height_for_width(width, minimum, natural);
        Gtk::Allocation box(0, y, width, kCardHeight);
        cards_[slot]->size_allocate(box);
    }
}

void OrderList::onScrolled() {
    // on_size_allocate changes the adjustment itself and binds the cards afterwards; reacting here
    // would queue another allocation from within the current one.
    if (allocating_) {
        return;
    }
    bindVisible();
    queue_allocate();
}

void OrderList::onDragBegin(double x, double) {
    dragging_ = false;
    dragFrom_ = adjustment_->get_value();
    // The scroll bar drags itself.
    if (x >= cardAreaWidth()) {
        drag_->set_state(Gtk::EVENT_SEQUENCE_DENIED);
    }
}

void OrderList::onDragUpdate(double, double dy) {
    if (!dragging_) {
        if (std::abs(dy) < kDragThreshold) {
            return;
        }
        dragging_ = true;
        // Claiming the sequence takes the press away from the card, so letting go doesn't click
        // it.
        drag_->set_state(Gtk::EVENT_SEQUENCE_CLAIMED);
    }
    const double last = adjustment_->get_upper() - adjustment_->get_page_size();
    // dy is the whole distance since the press, so it is taken from the starting value: from 300,
    // a finger moved 50 up (dy of -50) gives 350. The inner max keeps the range valid when the
    // orders don't fill the view.
    adjustment_->set_value(std::clamp(dragFrom_ - dy, 0.0, std::max(0.0, last)));
}

void OrderList::on_realize() {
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
    // With a window of its own, the list clips cards that are half scrolled out, and its children
    // are placed relative to its own corner.
    window_ = Gdk::Window::create(get_parent_window(), &attributes, GDK_WA_X | GDK_WA_Y);
    set_window(window_);
    register_window(window_);
}

void OrderList::on_unrealize() {
    // The base class destroys the window; only then is the reference to it dropped.
    Gtk::Container::on_unrealize();
    window_.reset();
}

void OrderList::on_size_allocate(Gtk::Allocation& allocation) {
    // Stored first, because cardAreaWidth, scrollTo and bindVisible read the allocated size back.
    set_allocation(allocation);
    if (window_) {
        window_->move_resize(allocation.get_x(), allocation.get_y(), allocation.get_width(),
                             allocation.get_height());
    }
    const int width = allocation.get_width();
    const int height = allocation.get_height();
    if (width <= 1 || height <= 1) {
        // Not really shown (a page set aside): keep the scroll position as it is.
        return;
    }
    const int areaWidth = cardAreaWidth();

    allocating_ = true;
    const double content = static_cast<double>(orders_.size()) * kCardHeight;
    // The list or the view may have changed size since the last scroll. Ten cards in a view of
    // four allow at most 6 cards; three cards in the same view allow only 0.
    const double value = std::clamp(adjustment_->get_value(), 0.0, std::max(0.0, content - height));
    adjustment_->configure(value, 0, content, kCardHeight / 4.0, height * 0.9, height);
    // Comes after configure, since the adjustment limits a new value to its current range.
    if (revealSelected_) {
        scrollTo(selected_);
    }
    allocating_ = false;

    bindVisible();
    placeCards();

    int minimum = 0;
    int natural = 0;
    scrollbar_.get_preferred_height(minimum, natural);
    Gtk::Allocation bar(areaWidth, 0, width - areaWidth, height);
    scrollbar_.size_allocate(bar);
}

bool OrderList::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    get_style_context()->render_background(cr, 0, 0, get_allocated_width(), get_allocated_height());
    return Gtk::Container::on_draw(cr);
}

bool OrderList::on_scroll_event(GdkEventScroll* event) {
    // The step grows more slowly than the view: a page of 512 gives 64 and one of 1000 gives 100.
    // A smooth delta of 0.5 moves half a step.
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
    const double last = adjustment_->get_upper() - adjustment_->get_page_size();
    adjustment_->set_value(std::clamp(adjustment_->get_value() + delta, 0.0, std::max(0.0, last)));
    return true;
}

bool OrderList::on_key_press_event(GdkEventKey* event) {
    if (orders_.empty()) {
        return false;
    }
    std::size_t next = selected_;
    switch (event->keyval) {
        case GDK_KEY_Up:
        case GDK_KEY_KP_Up:
            next = selected_ > 0 ? selected_ - 1 : 0;
            break;
        case GDK_KEY_Down:
        case GDK_KEY_KP_Down:
            next = std::min(selected_ + 1, orders_.size() - 1);
            break;
        default:
            return Gtk::Container::on_key_press_event(event);
    }
    if (next != selected_) {
        activated_.emit(next);
        // The selection moved through the owner: keep the keyboard on its card.
        scrollTo(next);
        bindVisible();
        // Placed at once instead of at the next allocation, so the card is in position when it
        // takes the focus.
        placeCards();
        if (auto* card = cardAt(next)) {
            card->grab_focus();
        }
    }
    // Up and Down are used up at the ends of the list too, where nothing moves.
    return true;
}

void OrderList::forall_vfunc(gboolean, GtkCallback callback, gpointer callbackData) {
    // GTK reaches the children through this method, for drawing and mapping among others, so spare
    // cards and the scroll bar are reported as well.
    std::vector<Gtk::Widget*> children;
    children.reserve(cards_.size() + 1);
    // Cards in list order, so Tab walks them top to bottom.
    std::vector<std::pair<std::size_t, Gtk::Widget*>> shown;
    for (std::size_t slot = 0; slot < cards_.size(); ++slot) {
        shown.emplace_back(shown_[slot], cards_[slot].get());
    }
    std::sort(shown.begin(), shown.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [index, card] : shown) {
        children.push_back(card);
    }
    children.push_back(&scrollbar_);
    for (auto* child : children) {
        callback(child->gobj(), callbackData);
    }
}

void OrderList::on_remove(Gtk::Widget* child) {
    if (child && child->get_parent() == this) {
        child->unparent();
    }
}

GType OrderList::child_type_vfunc() const {
    // Tells GTK that the container accepts no further children through add.
    return G_TYPE_NONE;
}

Gtk::SizeRequestMode OrderList::get_request_mode_vfunc() const {
    // The request stays the same however many orders there are; scrolling reaches the rest.
    return Gtk::SIZE_REQUEST_CONSTANT_SIZE;
}

void OrderList::get_preferred_width_vfunc(int& minimum, int& natural) const {
    minimum = kMinimumWidth;
    natural = kMinimumWidth;
}

void OrderList::get_preferred_height_vfunc(int& minimum, int& natural) const {
    minimum = kMinimumHeight;
    natural = kMinimumHeight;
}

void OrderList::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
    get_preferred_width_vfunc(minimum, natural);
}

void OrderList::get_preferred_height_for_width_vfunc(int, int& minimum, int& natural) const {
    get_preferred_height_vfunc(minimum, natural);
}

}  // namespace pos
