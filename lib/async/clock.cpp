/*
 * Implements the Clock interface with the system's clocks and one-shot GLib timers on the default
 * main context, each tied to a handle that removes the pending source when dropped.
 */
#include "async/clock.h"

#include <glib.h>

namespace pos {
namespace {

class SystemClock final : public Clock {
  public:
    std::chrono::system_clock::time_point now() const override {
        return std::chrono::system_clock::now();
    }
    std::chrono::steady_clock::time_point steadyNow() const override {
        return std::chrono::steady_clock::now();
    }
    Timer schedule(std::chrono::milliseconds delay, std::function<void()> callback) override {
        // The callback is boxed on the heap because GLib carries only a plain pointer. The source
        // owns the box, and its destroy function frees it whether the timer fired or was
        // cancelled.
        auto* boxed = new std::function<void()>(std::move(callback));
        guint id = g_timeout_add_full(
            G_PRIORITY_DEFAULT, static_cast<guint>(std::max<long long>(0, delay.count())),
            [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
            },
            boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
        // The source id is only valid until the callback ran; look it up before removing.
        return Timer([id] {
            if (GSource* source = g_main_context_find_source_by_id(nullptr, id)) {
                g_source_destroy(source);
            }
        });
    }
};

}  // namespace

Clock& systemClock() {
    static SystemClock clock;
    return clock;
}

}  // namespace pos
