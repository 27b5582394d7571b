#pragma once

#include <gtkmm.h>

#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "async/task.h"
#include "engine/route_options.h"
#include "flows/keyboard/shortcut_table.h"

namespace pos {

class ScreenContext;

// The stack of screens, dialogs and overlays. Every route is a widget the navigator owns; only
// the top route takes input. A route closed by pop() hands its result to whoever pushed it.
// Pages that are screens get the context while they are on the stack. Escape and the mouse's
// back button go back from the top route, as its back control does.
class Navigator : public Gtk::Overlay {
  public:
    Navigator();
    ~Navigator() override;

    // Shows the page on top. Finishes with the result the route is closed with, or an empty
    // value when it is closed without one or removed by replace() or replaceAll().
    Task<std::any> push(std::unique_ptr<Gtk::Widget> page, RouteOptions options = {});

    // Closes the top route. The first route is never closed: the window is never left empty.
    void pop(std::any result = {});

    // Puts the page in place of the top route.
    Task<std::any> replace(std::unique_ptr<Gtk::Widget> page, RouteOptions options = {});

    // Puts the page in place of every route, dialogs and overlays included.
    Task<std::any> replaceAll(std::unique_ptr<Gtk::Widget> page, RouteOptions options = {});

    // Closes the top route when it may be left: a screen that allows it, or a dialog that a tap
    // beside it would close. True when it closed one.
    bool goBack();

    // Takes the step of a shortcut key: the shortcuts panel opens or closes here, every other
    // step is the top screen's. True when something took it.
    bool runShortcut(ShortcutAction action);

    // The context handed to the screens shown from now on.
    void setContext(ScreenContext* context) { context_ = context; }

    std::size_t depth() const { return routes_.size(); }
    // The page of the top route, or null when the stack is empty.
    Gtk::Widget* top() const;

  private:
    struct Route;
    class ModalLayer;

    std::unique_ptr<Route> makeRoute(std::unique_ptr<Gtk::Widget> page, RouteOptions options);
    Task<std::any> install(std::unique_ptr<Route> route);
    std::unique_ptr<Route> takeTop();
    void discard(std::unique_ptr<Route> route);
    void dismiss(ModalLayer& layer);
    void restack();
    void focusTop();
    void watchWindow();
    bool onWindowKey(GdkEventKey* event);
    bool onWindowButton(GdkEventButton* event);
    // Sizes the navigator to hold its shown routes (overlay children do not count by default).
    void measureShown(int& minimum, int& natural,
                      const std::function<void(Gtk::Widget&, int&, int&)>& measure) const;

    void on_hierarchy_changed(Gtk::Widget* previousToplevel) override;
    void get_preferred_width_vfunc(int& minimum, int& natural) const override;
    void get_preferred_height_vfunc(int& minimum, int& natural) const override;
    void get_preferred_width_for_height_vfunc(int height, int& minimum,
                                              int& natural) const override;
    void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;

    Gtk::Box base_;
    std::vector<std::unique_ptr<Route>> routes_;
    // Closed routes wait for an idle turn: a route often closes from inside its own handler.
    std::vector<std::unique_ptr<Route>> closed_;
    sigc::connection reaper_;
    ScreenContext* context_ = nullptr;
    Gtk::Window* window_ = nullptr;
    sigc::connection windowKey_;
    sigc::connection windowButton_;
};

}  // namespace pos
