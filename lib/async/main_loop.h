#pragma once

#include <functional>

namespace pos {

// Runs the function on the GLib main loop at its next turn. Safe from any thread: it attaches an
// idle source to the main context (g_main_context_invoke would run it on the calling thread
// when nobody iterates the main context).
void postToMainLoop(std::function<void()> function);

}  // namespace pos
