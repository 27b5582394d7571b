/*
 * Finds widgets by name and feeds them input in two ways. The direct way builds a GDK event, fills
 * in its window, device and position or key, and hands it to GTK's dispatcher in the same call.
 * The other way goes through the X server with XTest, so stacking and overlapping windows decide
 * who gets the click, and the main loop must then run for the events to arrive. Both ways need a
 * window that is already realized.
 */
#include "widget_lookup.h"

#include "key_tap.h"
#include "main_loop_until.h"

// Last: the X headers define names such as None and Status.
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace pos::test {

Gtk::Widget* findByName(Gtk::Widget& root, const std::string& name) {
    if (root.get_name() == name) {
        return &root;
    }
    auto* container = dynamic_cast<Gtk::Container*>(&root);
    if (!container) {
        return nullptr;
    }
    Gtk::Widget* found = nullptr;
    // forall also reaches internal children, such as the overlay children of a frame.
    container->forall([&](Gtk::Widget& child) {
        // forall cannot be stopped early, so later children are still visited but skipped, which
        // keeps the first match in depth-first order.
        if (!found) {
            found = findByName(child, name);
        }
    });
    return found;
}

}  // namespace pos::test

namespace pos::test {
namespace {

// The window that receives the widget's pointer events: its own input window when it has one.
GdkWindow* inputWindowOf(Gtk::Widget& widget, double& x, double& y) {
    // x and y come in relative to the widget and leave relative to the returned window. Only
    // direct children of the widget's window are searched, and the owner is recognised by the
    // widget pointer that GTK stores as the window's user data.
    GdkWindow* parent = gtk_widget_get_window(widget.gobj());
    for (GList* child = gdk_window_peek_children(parent); child; child = child->next) {
        gpointer owner = nullptr;
        gdk_window_get_user_data(GDK_WINDOW(child->data), &owner);
        if (owner == widget.gobj()) {
            return GDK_WINDOW(child->data);
        }
    }
    const auto allocation = widget.get_allocation();
    // A widget without a window draws in its parent's, so its allocation is the offset: at (40,
    // 20), the point (5, 5) becomes (45, 25). A widget with its own window already has its origin
    // there.
    if (!widget.get_has_window()) {
        x += allocation.get_x();
        y += allocation.get_y();
    }
    return parent;
}

void send(GdkEventType type, GdkWindow* window, double x, double y) {
    GdkEvent* event = gdk_event_new(type);
    // The event owns a reference to its window, which gdk_event_free releases.
    event->button.window = GDK_WINDOW(g_object_ref(window));
    event->button.x = x;
    event->button.y = y;
    event->button.button = GDK_BUTTON_PRIMARY;
    event->button.time = GDK_CURRENT_TIME;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
    gdk_event_set_device(event, gdk_seat_get_pointer(seat));
    gtk_main_do_event(event);
    gdk_event_free(event);
}

}  // namespace

// Press and release go to the same window at the same point, which GTK's buttons need in order to
// count it as a click. inputWindowOf adjusts x and y in place before they are sent.
void clickAt(Gtk::Widget& widget, double x, double y) {
    GdkWindow* window = inputWindowOf(widget, x, y);
    send(GDK_BUTTON_PRESS, window, x, y);
    send(GDK_BUTTON_RELEASE, window, x, y);
}

void pointerClickAt(Gtk::Widget& widget, int x, int y) {
    Gtk::Widget* toplevel = widget.get_toplevel();
    int windowX = -1;
    int windowY = -1;
    // A widget just shown has no place in the window until its first layout.
    runUntil([&] {
        return widget.get_mapped() && widget.get_allocated_width() > 1 &&
               widget.translate_coordinates(*toplevel, x, y, windowX, windowY) && windowX >= 0 &&
               windowY >= 0;
    });
    GdkWindow* window = gtk_widget_get_window(toplevel->gobj());
    int originX = 0;
    int originY = 0;
    gdk_window_get_origin(window, &originX, &originY);
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_window_get_display(window));
    // XTest takes root window coordinates, so the toplevel's origin is added: an origin of (100,
    // 50) and a window point of (30, 10) give (130, 60).
    XTestFakeMotionEvent(display, -1, originX + windowX, originY + windowY, CurrentTime);
    XTestFakeButtonEvent(display, Button1, True, CurrentTime);
    XTestFakeButtonEvent(display, Button1, False, CurrentTime);
    // Waits until the server has processed the three requests, so the resulting events are on
    // their way before the main loop is flushed.
    XSync(display, False);
    flushMainLoop();
}

namespace {

void sendKey(GdkEventType type, Gtk::Window& window, guint keyval, std::uint32_t timeMs,
             GdkModifierType modifiers) {
    GdkEvent* event = gdk_event_new(type);
    event->key.window = GDK_WINDOW(g_object_ref(window.get_window()->gobj()));
    event->key.send_event = TRUE;
    event->key.time = timeMs;
    event->key.keyval = keyval;
    event->key.state = modifiers;
    // Key bindings (Tab, Enter activating a field) match on the key code, as a real key press
    // carries it.
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(
            gdk_keymap_get_for_display(gdk_window_get_display(event->key.window)), keyval, &keys,
            &count) &&
        count > 0) {
        // The first key that produces this symbol is used. When the keymap has none, the code
        // stays zero and only the key symbol identifies the press.
        event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
        event->key.group = static_cast<guint8>(keys[0].group);
    }
    g_free(keys);
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(event->key.window));
    // GTK warns about a synthesized key event that holds no device, and warnings are fatal in this
    // test process.
    gdk_event_set_device(event, gdk_seat_get_keyboard(seat));
    gtk_main_do_event(event);
    gdk_event_free(event);
}

}  // namespace

void pressKey(Gtk::Window& window, guint keyval, std::uint32_t timeMs, GdkModifierType modifiers) {
    sendKey(GDK_KEY_PRESS, window, keyval, timeMs, modifiers);
}

void tapKey(Gtk::Window& window, guint keyval, std::uint32_t timeMs, GdkModifierType modifiers) {
    sendKey(GDK_KEY_PRESS, window, keyval, timeMs, modifiers);
    sendKey(GDK_KEY_RELEASE, window, keyval, timeMs, modifiers);
}

}  // namespace pos::test
