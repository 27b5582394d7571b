#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pos {

// The steps of a sale that have a key of their own.
enum class ShortcutAction {
    search,
    customer,
    payment,
    hold,
    orderHistory,
    heldCarts,
    profile,
    newSale,
    print,
    shortcuts,
    // Listed for the cashier; the navigator and the default buttons handle these keys.
    back,
    confirm,
};

// One key combination, by the keyboard's own key name ("F2", "n", "question").
struct KeyChord {
    std::string_view key;
    bool ctrl = false;
};

struct Shortcut {
    ShortcutAction action;
    // What the key is called on screen: "F2", "Ctrl+N".
    std::string_view keyLabel;
    // What the shortcut does, as the panel lists it.
    std::string_view title;
    KeyChord chord;
    // A second combination for the same step (a keyboard without a separate "?").
    std::optional<KeyChord> alternative = std::nullopt;
};

// Every shortcut, in the order the shortcuts panel lists them.
std::span<const Shortcut> shortcutTable();

const Shortcut& shortcutOf(ShortcutAction action);

// The step a key press asks for. Shift is ignored (letters match either case, "?" needs it on
// most layouts); Alt never makes a shortcut. Escape and Enter are never returned: they keep
// their usual meaning on every screen.
std::optional<ShortcutAction> shortcutFor(std::string_view keyName, bool ctrl, bool alt);

// A button's tooltip with its key: "Payment (F4)".
std::string withShortcut(std::string_view tooltip, ShortcutAction action);

}  // namespace pos
