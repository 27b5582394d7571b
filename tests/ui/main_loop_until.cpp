/*
 * Turns the default GLib main loop by hand, so that a test can wait for a condition or drain what
 * is ready.
 */
#include "main_loop_until.h"

#include <glib.h>

namespace pos::test {

// A condition that already holds returns true without running the loop.
bool runUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        // Wake at least every few milliseconds to look at the deadline again.
        GSource* tick = g_timeout_source_new(5);
        g_source_set_callback(
            tick, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr, nullptr);
        g_source_attach(tick, nullptr);
        g_main_context_iteration(nullptr, TRUE);
        // Removes the tick when another source woke the loop first.
        g_source_destroy(tick);
        g_source_unref(tick);
    }
    return true;
}

void flushMainLoop() {
    while (g_main_context_pending(nullptr)) {
        g_main_context_iteration(nullptr, FALSE);
    }
}

}  // namespace pos::test
