/*
 * Boxes a function on the heap and hands it to a one-shot GLib source, whose destroy notify
 * deletes it.
 */
#include "async/main_loop.h"

#include <glib.h>

namespace pos {

void postToMainLoop(std::function<void()> function) {
    auto* boxed = new std::function<void()>(std::move(function));
    GSource* source = g_idle_source_new();
    // Idle sources default to a lower priority and would wait behind default-priority events.
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    g_source_attach(source, g_main_context_default());
    g_source_unref(source);
}

}  // namespace pos
