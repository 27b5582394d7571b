#pragma once

#include <exception>
#include <functional>
#include <thread>
#include <type_traits>
#include <utility>

#include "async/completion_source.h"
#include "async/main_loop.h"
#include "async/task.h"

namespace pos {

// Runs blocking work (a file, a device, a long rendering) on a thread of its own and finishes on
// the main loop with its result or failure. The work must not touch main-loop state.
template <typename Work>
auto runOnWorkerThread(Work work) -> Task<std::invoke_result_t<Work&>> {
    using T = std::invoke_result_t<Work&>;
    CompletionSource<T> result;
    std::thread([result, work = std::move(work)]() mutable {
        try {
            if constexpr (std::is_void_v<T>) {
                work();
                postToMainLoop([result] { result.setValue(); });
            } else {
                auto value = std::make_shared<T>(work());
                postToMainLoop([result, value] { result.setValue(std::move(*value)); });
            }
        } catch (...) {
            postToMainLoop([result, error = std::current_exception()] { result.setError(error); });
        }
    }).detach();
    return result.task();
}

}  // namespace pos
