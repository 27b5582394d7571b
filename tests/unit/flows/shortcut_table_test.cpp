/*
 * Checks the keyboard table from three sides: which key presses lead to a step, whether the table
 * is complete and free of double keys, and how a key is shown in a tooltip. The lookup takes the
 * key name and the state of Ctrl and Alt and returns no step when the press belongs to the widgets
 * or the desktop. Nothing here needs a window.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "flows/keyboard/shortcut_table.h"

namespace pos {
namespace {

// One key press and the step it should lead to; an empty optional means that the press is left
// alone.
struct KeyCase {
    const char* key;
    bool ctrl;
    bool alt;
    std::optional<ShortcutAction> expected;
};

// Ctrl and Alt have to match exactly: F2 with Ctrl or F4 with Alt is no shortcut. Both "question"
// and "slash" open the shortcut list, because the key name depends on whether Shift counts.
TEST(ShortcutTable, KeysMapToTheirStepsAndTypingStaysTyping) {
    const KeyCase cases[] = {
        {"F2", false, false, ShortcutAction::search},
        {"F3", false, false, ShortcutAction::customer},
        {"F4", false, false, ShortcutAction::payment},
        {"F5", false, false, ShortcutAction::hold},
        {"F6", false, false, ShortcutAction::orderHistory},
        {"F7", false, false, ShortcutAction::heldCarts},
        {"F8", false, false, ShortcutAction::profile},
        {"n", true, false, ShortcutAction::newSale},
        // Shift or Caps Lock report the capital.
        {"N", true, false, ShortcutAction::newSale},
        {"p", true, false, ShortcutAction::print},
        {"question", true, false, ShortcutAction::shortcuts},
        {"slash", true, false, ShortcutAction::shortcuts},
        // A letter without Ctrl is typing (a name, a scanned code).
        {"n", false, false, std::nullopt},
        {"p", false, false, std::nullopt},
        {"question", false, false, std::nullopt},
        // Other combinations stay with the desktop and the widgets.
        {"p", true, true, std::nullopt},
        {"F4", false, true, std::nullopt},
        {"F2", true, false, std::nullopt},
        {"F9", false, false, std::nullopt},
        {"", true, false, std::nullopt},
        // Escape and Enter keep their meaning on every screen.
        {"Escape", false, false, std::nullopt},
        {"Return", false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shortcutFor(c.key, c.ctrl, c.alt), c.expected)
            << c.key << " ctrl=" << c.ctrl << " alt=" << c.alt;
    }
}

TEST(ShortcutTable, EachStepHasOneRowWithItsOwnKey) {
    std::set<ShortcutAction> actions;
    std::set<std::pair<std::string, bool>> chords;
    for (const auto& shortcut : shortcutTable()) {
        // insert reports false for a step seen before, so a second row for the same step fails
        // here.
        EXPECT_TRUE(actions.insert(shortcut.action).second) << shortcut.keyLabel;
        EXPECT_FALSE(shortcut.keyLabel.empty());
        EXPECT_FALSE(shortcut.title.empty());
        // Ctrl is part of the key's identity, so the same key may appear once with it and once
        // without.
        EXPECT_TRUE(chords.emplace(std::string(shortcut.chord.key), shortcut.chord.ctrl).second)
            << shortcut.keyLabel << " shares its key";
        // Compares addresses: the lookup has to return the row in the table itself and not a copy.
        EXPECT_EQ(&shortcutOf(shortcut.action), &shortcut);
    }
    // Every step has its row (confirm is the last step).
    EXPECT_EQ(actions.size(), static_cast<std::size_t>(ShortcutAction::confirm) + 1);
}

TEST(ShortcutTable, TooltipsCarryTheKey) {
    // The label is made for reading and can differ from the key name: "question" is shown as "?".
    EXPECT_EQ(withShortcut("Payment", ShortcutAction::payment), "Payment (F4)");
    EXPECT_EQ(withShortcut("Receipt", ShortcutAction::print), "Receipt (Ctrl+P)");
    EXPECT_EQ(withShortcut("Keyboard shortcuts", ShortcutAction::shortcuts),
              "Keyboard shortcuts (Ctrl+?)");
}

}  // namespace
}  // namespace pos
