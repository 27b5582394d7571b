#pragma once

// Task<T>: the till's asynchronous operation. A task starts running as soon as it is created
// and runs until its first suspension; from then on it is resumed from the GLib main loop by
// whatever it awaits (a request, a database result, a timer).
//
//   co_await someTask();     // wait: the caller resumes when the task has finished
//   issue(someTask());       // issue: the task goes on alone; a failure goes to the debug log
//
// A Task object that is dropped while its coroutine is still pending issues it as well, so a
// coroutine never dies half-way. Do not call a coroutine lambda and drop it in one statement:
// its captures die with the lambda object. Pass values as parameters of a coroutine function.

#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace pos {

template <typename T = void>
class Task;

namespace detail {

// Where failures of issued tasks go; the debug log unless a test installs its own sink.
void reportIssuedFailure(std::exception_ptr error) noexcept;

struct PromiseBase {
    std::coroutine_handle<> continuation;
    std::exception_ptr error;
    bool detached = false;
    bool errorObserved = false;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <typename Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> self) noexcept {
            PromiseBase& promise = self.promise();
            if (promise.continuation) {
                return promise.continuation;
            }
            if (promise.detached) {
                if (promise.error) {
                    reportIssuedFailure(promise.error);
                }
                self.destroy();
            }
            return std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };

    std::suspend_never initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }

    void rethrowIfFailed() {
        if (error) {
            errorObserved = true;
            std::rethrow_exception(error);
        }
    }
};

template <typename T>
struct Promise : PromiseBase {
    std::optional<T> value;
    Task<T> get_return_object() noexcept;
    template <typename U>
    requires std::is_convertible_v<U&&, T>
    void return_value(U&& result) { value.emplace(std::forward<U>(result)); }
    T takeResult() {
        rethrowIfFailed();
        return std::move(*value);
    }
};

template <>
struct Promise<void> : PromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() const noexcept {}
    void takeResult() { rethrowIfFailed(); }
};

}  // namespace detail

template <typename T>
class [[nodiscard]] Task {
  public:
    using promise_type = detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle handle) : handle_(handle) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            release();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { release(); }

    bool valid() const noexcept { return static_cast<bool>(handle_); }
    bool isDone() const noexcept { return !handle_ || handle_.done(); }

    // The result of a finished task (rethrows its failure). Only for a task that isDone().
    T result() { return handle_.promise().takeResult(); }

    auto operator co_await() noexcept {
        struct Awaiter {
            Handle handle;
            bool await_ready() const noexcept { return handle.done(); }
            void await_suspend(std::coroutine_handle<> waiter) const noexcept {
                handle.promise().continuation = waiter;
            }
            T await_resume() const { return handle.promise().takeResult(); }
        };
        return Awaiter{handle_};
    }

    // Lets the coroutine go on alone; its frame frees itself when it finishes.
    void detach() noexcept { release(); }

  private:
    void release() noexcept {
        if (!handle_) {
            return;
        }
        auto& promise = handle_.promise();
        if (handle_.done()) {
            if (promise.error && !promise.errorObserved) {
                detail::reportIssuedFailure(promise.error);
            }
            handle_.destroy();
        } else {
            promise.detached = true;
        }
        handle_ = {};
    }

    Handle handle_;
};

namespace detail {
template <typename T>
Task<T> Promise<T>::get_return_object() noexcept {
    return Task<T>{std::coroutine_handle<Promise<T>>::from_promise(*this)};
}
inline Task<void> Promise<void>::get_return_object() noexcept {
    return Task<void>{std::coroutine_handle<Promise<void>>::from_promise(*this)};
}
}  // namespace detail

// Starts the task without waiting for it ("issued"); its failure is written to the debug log.
template <typename T>
void issue(Task<T> task) {
    task.detach();
}

// Replaces where failures of issued tasks go (tests); an empty function restores the debug log.
void setIssuedFailureSink(std::function<void(std::exception_ptr)> sink);

}  // namespace pos
