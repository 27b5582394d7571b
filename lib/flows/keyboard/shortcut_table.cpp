/*
 * Keeps the keyboard shortcuts in one constant table that serves the panel's list, the tooltips
 * and the key lookup. shortcutFor turns a key press into an action by scanning the rows, while
 * shortcutOf goes the other way, from an action to its row.
 */
#include "flows/keyboard/shortcut_table.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace pos {
namespace {

// The size must equal the number of rows: a spare element would be an empty shortcut carrying the
// first action, search.
constexpr std::array<Shortcut, 12> kShortcuts{{
    {ShortcutAction::search, "F2", "Search products", {"F2"}},
    {ShortcutAction::customer, "F3", "Choose the customer", {"F3"}},
    {ShortcutAction::payment, "F4", "Take the payment", {"F4"}},
    {ShortcutAction::hold, "F5", "Hold the cart", {"F5"}},
    {ShortcutAction::orderHistory, "F6", "Order history", {"F6"}},
    {ShortcutAction::heldCarts, "F7", "Held carts", {"F7"}},
    {ShortcutAction::profile, "F8", "Cashier and price list", {"F8"}},
    {ShortcutAction::newSale, "Ctrl+N", "New sale", {"n", true}},
    {ShortcutAction::print, "Ctrl+P", "Receipt and printing", {"p", true}},
    {ShortcutAction::shortcuts,
     "Ctrl+?",
     "Keyboard shortcuts",
     {"question", true},
     KeyChord{"slash", true}},
    {ShortcutAction::back, "Esc", "Back or close", {"Escape"}},
    {ShortcutAction::confirm, "Enter", "Confirm", {"Return"}},
}};

bool routed(ShortcutAction action) {
    return action != ShortcutAction::back && action != ShortcutAction::confirm;
}

// Letter keys report their case; a shortcut means the key, whatever Shift or Caps Lock say.
bool sameKey(std::string_view pressed, std::string_view wanted) {
    // Only one-character names ignore case; longer ones such as "F2" must match exactly. The cast
    // is needed because tolower is undefined for negative char values.
    if (pressed.size() == 1 && wanted.size() == 1) {
        return std::tolower(static_cast<unsigned char>(pressed.front())) ==
               std::tolower(static_cast<unsigned char>(wanted.front()));
    }
    return pressed == wanted;
}

// Ctrl must agree both ways, so a plain "n" does not start a new sale and Ctrl+F2 does not search.
bool matches(const KeyChord& chord, std::string_view keyName, bool ctrl) {
    return chord.ctrl == ctrl && sameKey(keyName, chord.key);
}

}  // namespace

std::span<const Shortcut> shortcutTable() {
    return kShortcuts;
}

// The result of the search is dereferenced unchecked, so every ShortcutAction needs a row in the
// table.
const Shortcut& shortcutOf(ShortcutAction action) {
    return *std::find_if(kShortcuts.begin(), kShortcuts.end(),
                         [action](const Shortcut& shortcut) { return shortcut.action == action; });
}

std::optional<ShortcutAction> shortcutFor(std::string_view keyName, bool ctrl, bool alt) {
    if (alt || keyName.empty()) {
        return std::nullopt;
    }
    // The first matching row wins, so two routed rows must not share a combination.
    for (const auto& shortcut : kShortcuts) {
        if (routed(shortcut.action) &&
            (matches(shortcut.chord, keyName, ctrl) ||
             (shortcut.alternative && matches(*shortcut.alternative, keyName, ctrl)))) {
            return shortcut.action;
        }
    }
    return std::nullopt;
}

std::string withShortcut(std::string_view tooltip, ShortcutAction action) {
    std::string text(tooltip);
    text += " (";
    text += shortcutOf(action).keyLabel;
    text += ")";
    return text;
}

}  // namespace pos
