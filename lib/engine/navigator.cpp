/*
 * Keeps a stack of routes as overlay children and turns window keys and buttons into steps on it.
 * A page goes through makeRoute() and install(); a closing one goes through takeTop() and
 * discard(), and restack() then settles which routes are seen, which takes input and where the
 * focus is. The results of closed routes are set last, so whoever waits for one finds the stack
 * already in its new state.
 */
#include "engine/navigator.h"

#include <glib.h>

#include "async/completion_source.h"
#include "engine/argb.h"
#include "engine/fade_in.h"
#include "engine/screen.h"
#include "engine/screen_context.h"
#include "engine/shortcuts_panel.h"

namespace pos {

// The barrier of a modal route: dims what lies beneath, holds the page, and reports taps that
// land beside the page.
class Navigator::ModalLayer : public Gtk::EventBox {
  public:
    ModalLayer(Gtk::Widget& page, const RouteOptions& options,
               std::function<void(ModalLayer&)> onBarrierTap)
        : page_(page),
          barrier_{options.barrierColor},
          dismissible_(options.barrierDismissible),
          onBarrierTap_(std::move(onBarrierTap)),
          fade_(*this, options.fadeIn, [this](double progress) { set_opacity(progress); }) {
        set_name("modalBarrier");
        get_style_context()->add_class("pos-modal-barrier");
        // Without a visible window the barrier is painted over what is already drawn, so a
        // translucent colour leaves the lower routes in view.
        set_visible_window(false);
        add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK);
        add(page);
        fade_.start();
    }

    bool dismissible() const { return dismissible_; }

  protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
        barrier_.setSource(cr);
        cr->paint();
        // The base class draws the page, so it has to come after the barrier fill.
        return Gtk::EventBox::on_draw(cr);
    }

    // The layer is modal: every click stops here, and one beside the page is a barrier tap.
    bool on_button_press_event(GdkEventButton*) override { return true; }

    bool on_button_release_event(GdkEventButton* event) override {
        // An event bubbling up from a child may carry coordinates of that child's window, so the
        // event's own widget is checked first. The position still matters: a page without a window
        // of its own, such as a box, leaves clicks on its blank parts to the layer.
        if (event->button == GDK_BUTTON_PRIMARY &&
            gtk_get_event_widget(reinterpret_cast<GdkEvent*>(event)) == GTK_WIDGET(gobj()) &&
            !onPage(event->x, event->y)) {
            onBarrierTap_(*this);
        }
        return true;
    }

  private:
    bool onPage(double x, double y) {
        int left = 0;
        int top = 0;
        if (!page_.translate_coordinates(*this, 0, 0, left, top)) {
            return false;
        }
        // The right and bottom edges are outside: a page at left 100 and 200 wide covers x from
        // 100 up to, but not including, 300.
        return x >= left && y >= top && x < left + page_.get_allocated_width() &&
               y < top + page_.get_allocated_height();
    }

    Gtk::Widget& page_;
    Argb barrier_;
    bool dismissible_;
    std::function<void(ModalLayer&)> onBarrierTap_;
    FadeIn fade_;
};

struct Navigator::Route {
    // Declared before the page so that the page goes first: it lives inside the layer.
    std::unique_ptr<ModalLayer> layer;
    std::unique_ptr<Gtk::Widget> page;
    RouteOptions options;
    CompletionSource<std::any> result;

    // The widget the overlay holds: the layer with the page inside it for a modal route, otherwise
    // the page itself.
    Gtk::Widget& outer() { return layer ? static_cast<Gtk::Widget&>(*layer) : *page; }
};

Navigator::Navigator() {
    set_name("navigator");
    // The base is the overlay's main child and holds nothing; routes are added above it with
    // add_overlay().
    Gtk::Overlay::add(base_);
}

Navigator::~Navigator() {
    // The idle job and the window handlers call into this object, so they are cut before its
    // members go.
    reaper_.disconnect();
    windowKey_.disconnect();
    windowButton_.disconnect();
    // Pages go before their results: an opener still waiting sees a broken promise, not a
    // navigator half gone.
    std::vector<CompletionSource<std::any>> pending;
    for (auto& route : routes_) {
        pending.push_back(route->result);
    }
    closed_.clear();
    routes_.clear();
}

Gtk::Widget* Navigator::top() const {
    return routes_.empty() ? nullptr : routes_.back()->page.get();
}

std::unique_ptr<Navigator::Route> Navigator::makeRoute(std::unique_ptr<Gtk::Widget> page,
                                                       RouteOptions options) {
    auto route = std::make_unique<Route>();
    route->page = std::move(page);
    route->options = options;
    route->page->show();
    if (options.modal) {
        route->layer = std::make_unique<ModalLayer>(*route->page, options,
                                                    [this](ModalLayer& layer) { dismiss(layer); });
    }
    // Only the outer widget is made to fill. A dialog keeps its own alignment inside the layer,
    // while a plain page has its alignment overwritten so that it covers the routes beneath.
    route->outer().set_halign(Gtk::ALIGN_FILL);
    route->outer().set_valign(Gtk::ALIGN_FILL);
    return route;
}

Task<std::any> Navigator::install(std::unique_ptr<Route> route) {
    // The task and the screen pointer are taken while the route is still held here; the move into
    // the stack leaves it null.
    auto result = route->result.task();
    add_overlay(route->outer());
    route->outer().show();
    auto* screen = dynamic_cast<Screen*>(route->page.get());
    routes_.push_back(std::move(route));
    // The route is on the stack before it is attached, so onAttached() already sees it as the top.
    // A screen installed while no context is set stays unattached, as setContext() does not go
    // back to it.
    if (screen && context_) {
        screen->attach(*context_);
    }
    restack();
    return result;
}

// The stack must not be empty. This neither restacks nor sets the result; both are left to the
// caller.
std::unique_ptr<Navigator::Route> Navigator::takeTop() {
    auto route = std::move(routes_.back());
    routes_.pop_back();
    // Nothing the screen started may run once it is off the stack.
    if (auto* screen = dynamic_cast<Screen*>(route->page.get())) {
        screen->detach();
    }
    Gtk::Container::remove(route->outer());
    return route;
}

void Navigator::discard(std::unique_ptr<Route> route) {
    closed_.push_back(std::move(route));
    // One idle job clears the whole list: replaceAll() over three routes adds three entries but
    // connects once.
    if (!reaper_.connected()) {
        reaper_ = Glib::signal_idle().connect([this] {
            closed_.clear();
            return false;
        });
    }
}

Task<std::any> Navigator::push(std::unique_ptr<Gtk::Widget> page, RouteOptions options) {
    return install(makeRoute(std::move(page), options));
}

void Navigator::pop(std::any result) {
    // This also covers an empty stack, which takeTop() could not handle.
    if (routes_.size() <= 1) {
        g_debug("Navigator: the first route stays");
        return;
    }
    auto route = takeTop();
    // The copy still reaches the opener's task after the route itself has been handed to
    // discard().
    auto closing = route->result;
    discard(std::move(route));
    restack();
    closing.setValue(std::move(result));
}

Task<std::any> Navigator::replace(std::unique_ptr<Gtk::Widget> page, RouteOptions options) {
    auto next = makeRoute(std::move(page), options);
    if (routes_.empty()) {
        return install(std::move(next));
    }
    auto route = takeTop();
    auto closing = route->result;
    discard(std::move(route));
    auto result = install(std::move(next));
    closing.setValue();
    return result;
}

Task<std::any> Navigator::replaceAll(std::unique_ptr<Gtk::Widget> page, RouteOptions options) {
    auto next = makeRoute(std::move(page), options);
    std::vector<CompletionSource<std::any>> closing;
    // Routes close from the top down, so A, B, C go as C, B, A and their results are set in that
    // order. Nothing is restacked in between, so no lower route is shown or focused on the way.
    while (!routes_.empty()) {
        auto route = takeTop();
        closing.push_back(route->result);
        discard(std::move(route));
    }
    auto result = install(std::move(next));
    for (auto& source : closing) {
        source.setValue();
    }
    return result;
}

bool Navigator::goBack() {
    if (routes_.empty()) {
        return false;
    }
    auto& top = *routes_.back();
    auto* screen = dynamic_cast<Screen*>(top.page.get());
    // The screen is asked first, even when it is the only route, so it can close a panel of its
    // own.
    if (screen && screen->onBack()) {
        return true;
    }
    if (routes_.size() <= 1) {
        return false;
    }
    // A modal route goes by its barrier setting alone and canGoBack() is not asked. A plain route
    // must be a screen that allows it.
    if (top.layer) {
        if (!top.layer->dismissible()) {
            return false;
        }
    } else if (!screen || !screen->canGoBack()) {
        return false;
    }
    pop();
    return true;
}

void Navigator::on_hierarchy_changed(Gtk::Widget* previousToplevel) {
    Gtk::Overlay::on_hierarchy_changed(previousToplevel);
    watchWindow();
}

void Navigator::watchWindow() {
    auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
    // A move within the same window keeps the handlers; connecting again would run each key twice.
    if (window == window_) {
        return;
    }
    windowKey_.disconnect();
    windowButton_.disconnect();
    window_ = window;
    if (!window_) {
        return;
    }
    window_->add_events(Gdk::BUTTON_PRESS_MASK);
    // After the focused widget had its turn: a field or a dialog that uses Escape keeps it.
    windowKey_ = window_->signal_key_press_event().connect(
        sigc::mem_fun(*this, &Navigator::onWindowKey), true);
    windowButton_ = window_->signal_button_press_event().connect(
        sigc::mem_fun(*this, &Navigator::onWindowButton), false);
}

bool Navigator::onWindowKey(GdkEventKey* event) {
    if (event->keyval == GDK_KEY_Escape) {
        // Escape ends here even when nothing could be closed; it is not looked up as a shortcut.
        return goBack();
    }
    // GDK gives null for a key value without a name.
    const char* name = gdk_keyval_name(event->keyval);
    const auto action = shortcutFor(name ? name : "", (event->state & GDK_CONTROL_MASK) != 0,
                                    (event->state & GDK_MOD1_MASK) != 0);
    return action && runShortcut(*action);
}

bool Navigator::runShortcut(ShortcutAction action) {
    if (routes_.empty()) {
        return false;
    }
    auto* page = routes_.back()->page.get();
    if (action == ShortcutAction::shortcuts) {
        // The panel is recognised by its widget name, and only on top, so the same key opens and
        // closes it.
        if (page->get_name() == kShortcutsPanelName) {
            pop();
        } else {
            issue(showShortcutsPanel(*this, context_ ? context_->translate("close") : "Close"));
        }
        return true;
    }
    // Only the top page is asked: under a dialog that is not a screen, the covered screen does not
    // get the step.
    auto* screen = dynamic_cast<Screen*>(page);
    return screen && screen->onShortcut(action);
}

bool Navigator::onWindowButton(GdkEventButton* event) {
    // The mouse's back button.
    constexpr guint kBackButton = 8;
    // A double click also sends GDK_2BUTTON_PRESS; the type check keeps it from counting as a
    // further step back.
    return event->button == kBackButton && event->type == GDK_BUTTON_PRESS && goBack();
}

void Navigator::dismiss(ModalLayer& layer) {
    // A layer that is covered or already closed must not pop whichever route is on top now.
    if (!routes_.empty() && routes_.back()->layer.get() == &layer && layer.dismissible()) {
        pop();
    }
}

// Shows everything from the topmost plain route upwards. With plain A, plain B and modal C,
// firstShown is 1: A is hidden, B is visible but insensitive, and C takes input. If all routes are
// modal it stays 0 and all are shown.
void Navigator::restack() {
    std::size_t firstShown = 0;
    for (std::size_t i = routes_.size(); i-- > 0;) {
        if (!routes_[i]->options.modal) {
            firstShown = i;
            break;
        }
    }
    for (std::size_t i = 0; i < routes_.size(); ++i) {
        auto& outer = routes_[i]->outer();
        outer.set_visible(i >= firstShown);
        // Only the top route takes input; insensitive routes also keep Tab from leaving it.
        outer.set_sensitive(i + 1 == routes_.size());
    }
    queue_resize();
    focusTop();
}

void Navigator::focusTop() {
    auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
    if (routes_.empty() || !window) {
        return;
    }
    auto& top = routes_.back()->outer();
    auto* focused = window->get_focus();
    // Focus already inside the top route is left where it is, so restacking does not move the user
    // to another field.
    if (focused && focused->is_ancestor(top)) {
        return;
    }
    // With nothing to focus in the top route, the focus is cleared so that keys do not go on to a
    // covered widget.
    if (!top.child_focus(Gtk::DIR_TAB_FORWARD)) {
        window->unset_focus();
    }
}

void Navigator::measureShown(int& minimum, int& natural,
                             const std::function<void(Gtk::Widget&, int&, int&)>& measure) const {
    minimum = natural = 0;
    for (const auto& route : routes_) {
        auto& outer = route->outer();
        if (outer.get_visible()) {
            int routeMinimum = 0;
            int routeNatural = 0;
            measure(outer, routeMinimum, routeNatural);
            // Routes lie over one another, so the largest counts, not the sum: 300 to 400 and 200
            // to 500 give 300 to 500.
            minimum = std::max(minimum, routeMinimum);
            natural = std::max(natural, routeNatural);
        }
    }
}

void Navigator::get_preferred_width_vfunc(int& minimum, int& natural) const {
    measureShown(minimum, natural,
                 [](Gtk::Widget& w, int& min, int& nat) { w.get_preferred_width(min, nat); });
}

void Navigator::get_preferred_height_vfunc(int& minimum, int& natural) const {
    measureShown(minimum, natural,
                 [](Gtk::Widget& w, int& min, int& nat) { w.get_preferred_height(min, nat); });
}

// Each route is measured against the full height, since they share the same area.
void Navigator::get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const {
    measureShown(minimum, natural, [height](Gtk::Widget& w, int& min, int& nat) {
        w.get_preferred_width_for_height(height, min, nat);
    });
}

void Navigator::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
    measureShown(minimum, natural, [width](Gtk::Widget& w, int& min, int& nat) {
        w.get_preferred_height_for_width(width, min, nat);
    });
}

}  // namespace pos
