#pragma once

#include <glib.h>

#include "async/task.h"

namespace pos {

// Iterates the main loop until the task has finished and returns its result. For tests and for
// the shutdown drain only: never call it from a coroutine or a main-loop callback.
template <typename T>
T syncWait(Task<T> task) {
    while (!task.isDone()) {
        g_main_context_iteration(g_main_context_default(), TRUE);
    }
    return task.result();
}

}  // namespace pos
