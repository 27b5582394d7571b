#pragma once

// The bridge from a callback API (libsoup, the database worker, a timer) to a Task: the callback
// completes the source, and the task returned by task() finishes with that value or failure.
// If every copy of the source is dropped without completing it, the task fails with
// BrokenPromise instead of waiting for ever.

#include <memory>
#include <stdexcept>
#include <variant>

#include "async/task.h"

namespace pos {

struct BrokenPromise : std::runtime_error {
    BrokenPromise() : std::runtime_error("the operation was abandoned before it finished") {}
};

template <typename T>
class CompletionSource {
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    struct State {
        std::variant<std::monostate, Stored, std::exception_ptr> outcome;
        std::coroutine_handle<> waiter;
        bool done = false;

        void finish() {
            done = true;
            if (auto waiting = std::exchange(waiter, {})) {
                waiting.resume();
            }
        }
    };

    // Shared by the copies of the source only (not by the task): its end breaks the promise.
    struct Owner {
        std::shared_ptr<State> state = std::make_shared<State>();
        ~Owner() {
            if (!state->done) {
                state->outcome.template emplace<2>(std::make_exception_ptr(BrokenPromise{}));
                state->finish();
            }
        }
    };

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> waiting) const noexcept {
            state->waiter = waiting;
        }
        T await_resume() const {
            if (state->outcome.index() == 2) {
                std::rethrow_exception(std::get<2>(state->outcome));
            }
            if constexpr (!std::is_void_v<T>) {
                return std::move(std::get<1>(state->outcome));
            }
        }
    };

    // The awaiter is a named local: g++ 12 destroys a temporary awaiter of `co_return co_await`
    // twice, releasing the state under the sources that still hold it.
    static Task<T> waitFor(std::shared_ptr<State> state) {
        Awaiter awaiter{std::move(state)};
        co_return co_await awaiter;
    }

  public:
    CompletionSource() : owner_(std::make_shared<Owner>()) {}

    // The task that finishes when the source is completed. Call it once.
    Task<T> task() const { return waitFor(owner_->state); }

    bool isDone() const noexcept { return owner_->state->done; }

    template <typename... Args>
    void setValue(Args&&... args) const {
        auto& state = *owner_->state;
        if (state.done) {
            return;
        }
        state.outcome.template emplace<1>(std::forward<Args>(args)...);
        state.finish();
    }

    void setError(std::exception_ptr error) const {
        auto& state = *owner_->state;
        if (state.done) {
            return;
        }
        state.outcome.template emplace<2>(std::move(error));
        state.finish();
    }

  private:
    std::shared_ptr<Owner> owner_;
};

}  // namespace pos
