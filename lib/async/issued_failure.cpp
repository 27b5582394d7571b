/*
 * Routes failures of issued tasks to an installed sink or, without one, to the GLib debug log.
 */
#include <glib.h>

#include <exception>
#include <functional>

#include "async/task.h"

namespace pos {
namespace {
std::function<void(std::exception_ptr)>& sink() {
    static std::function<void(std::exception_ptr)> installed;
    return installed;
}
}  // namespace

void setIssuedFailureSink(std::function<void(std::exception_ptr)> newSink) {
    sink() = std::move(newSink);
}

namespace detail {
void reportIssuedFailure(std::exception_ptr error) noexcept {
    if (sink()) {
        sink()(error);
        return;
    }
    try {
        // Rethrowing is how the type behind an exception_ptr is recovered, here to read what().
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        g_debug("issued task failed: %s", failure.what());
    } catch (...) {
        g_debug("issued task failed with an unknown error");
    }
}
}  // namespace detail

}  // namespace pos
