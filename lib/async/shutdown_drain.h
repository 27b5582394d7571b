#pragma once

#include <functional>

namespace pos {

// Work that must be finished before the program ends (pending preference and database writes).
// Each store adds its blocking drain once; the root runs them all when the window closes or the
// program is asked to stop, so an issued write is never lost at shutdown.
void addShutdownDrain(std::function<void()> drain);
void runShutdownDrains();

}  // namespace pos
