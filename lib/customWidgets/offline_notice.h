#pragma once

namespace pos {

class ScreenContext;

// For what only the back office can do: while the till works offline, shows the message (a
// translation key) in a red snack bar and returns true, so the caller does not start it.
bool refusedWhileOffline(ScreenContext& context, const char* messageKey);

}  // namespace pos
