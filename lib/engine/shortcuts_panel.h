#pragma once

#include <string>

#include "async/task.h"

namespace pos {

class Navigator;

inline constexpr const char* kShortcutsPanelName = "shortcutsPanel";

// Lists the keyboard shortcuts in an in-window dialog over the top screen. Escape, the close
// button, Enter on it or a tap beside the dialog close it.
Task<void> showShortcutsPanel(Navigator& navigator, std::string closeText);

}  // namespace pos
