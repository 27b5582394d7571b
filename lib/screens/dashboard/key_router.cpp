#include "screens/dashboard/key_router.h"

#include <utility>

namespace pos {
namespace {

constexpr const char* kRouterKey = "pos-key-router";

bool isEnter(guint keyval) {
    return keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter || keyval == GDK_KEY_ISO_Enter;
}

// Escape, Tab, arrows, function keys and Ctrl or Alt combinations; not Shift and the other
// modifiers, which come with the capitals a scanner types.
bool isCommand(const GdkEventKey& event) {
    if (event.is_modifier || isEnter(event.keyval)) {
        return false;
    }
    // A scanner never holds Ctrl or Alt: such a key is a shortcut and goes on at once.
    if (event.state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) {
        return true;
    }
    const gunichar character = gdk_keyval_to_unicode(event.keyval);
    return character == 0 || character < 0x20 || character == 0x7f;
}

}  // namespace

KeyRouter::KeyRouter(Gtk::Window& window, Clock& clock, ScanBurst::Thresholds thresholds,
                     std::function<ScanWatch()> scanWatch, ScanBurst::Report onScan,
                     ScanBurst::Report onBroken)
    : window_(window),
      scanWatch_(std::move(scanWatch)),
      burst_(clock, thresholds, std::move(onScan), std::move(onBroken)) {
    window_.set_data(kRouterKey, this);
    // Ahead of the window's own handling: a key reaches the focused widget only when handed on.
    keyPress_ = window_.signal_key_press_event().connect(
        sigc::mem_fun(*this, &KeyRouter::onKeyPress), false);
}

KeyRouter::~KeyRouter() {
    *alive_ = false;
    keyPress_.disconnect();
    if (window_.get_data(kRouterKey) == this) {
        window_.remove_data(kRouterKey);
    }
}

KeyRouter* KeyRouter::of(const Gtk::Widget& widget) {
    auto* window = dynamic_cast<Gtk::Window*>(const_cast<Gtk::Container*>(widget.get_toplevel()));
    return window ? static_cast<KeyRouter*>(window->get_data(kRouterKey)) : nullptr;
}

sigc::connection KeyRouter::connectKeys(const KeyHandler& handler) {
    return keys_.connect(handler);
}

bool KeyRouter::textFieldFocused() const {
    auto* focus = window_.get_focus();
    return dynamic_cast<Gtk::Entry*>(focus) || dynamic_cast<Gtk::TextView*>(focus);
}

bool KeyRouter::onKeyPress(GdkEventKey* event) {
    if (replaying_) {
        return false;
    }
    const ScanWatch watch = scanWatch_();
    const bool inTextField = textFieldFocused();
    // A text field with focus takes its keys itself; a scan there fills the field, unless the
    // screen refuses scans everywhere.
    if (inTextField && watch != ScanWatch::everywhere) {
        return false;
    }
    if (watch == ScanWatch::off) {
        return keys_.emit(*event);
    }
    const ScanKey key{static_cast<char32_t>(gdk_keyval_to_unicode(event->keyval)),
                      isEnter(event->keyval), event->time, false, isCommand(*event)};
    const std::uint64_t id = nextKey_++;
    HeldEvent copy(gdk_event_copy(reinterpret_cast<GdkEvent*>(event)), gdk_event_free);
    feeding_ = id;
    handedOnNow_ = false;
    burst_.feed(key, [this, id, copy, alive = alive_] {
        if (!*alive) {
            return;
        }
        if (feeding_ == id) {
            handedOnNow_ = true;
        } else {
            handOnLater(copy);
        }
    });
    feeding_ = 0;
    // Typing handed on at once goes its usual way; a held key waits for the burst to end.
    if (!handedOnNow_) {
        return true;
    }
    return inTextField ? false : keys_.emit(*event);
}

void KeyRouter::handOnLater(const HeldEvent& event) {
    if (!textFieldFocused() && keys_.emit(event->key)) {
        return;
    }
    // Through the window's whole key handling (focus, mnemonics, Tab), past this router.
    replaying_ = true;
    gtk_main_do_event(event.get());
    replaying_ = false;
}

}  // namespace pos
