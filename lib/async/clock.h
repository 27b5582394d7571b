#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

namespace pos {

// A scheduled callback; it is cancelled when this handle is dropped or cancel() is called.
class Timer {
  public:
    Timer() = default;
    explicit Timer(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Timer(Timer&& other) noexcept : cancel_(std::exchange(other.cancel_, {})) {}
    Timer& operator=(Timer&& other) noexcept {
        if (this != &other) {
            cancel();
            cancel_ = std::exchange(other.cancel_, {});
        }
        return *this;
    }
    ~Timer() { cancel(); }

    void cancel() {
        if (auto cancelIt = std::exchange(cancel_, {})) {
            cancelIt();
        }
    }

  private:
    std::function<void()> cancel_;
};

// Where the till gets its time and its timers, so tests can set the date and advance timers by
// hand instead of sleeping.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::chrono::system_clock::time_point now() const = 0;
    virtual std::chrono::steady_clock::time_point steadyNow() const = 0;
    // Runs the callback once on the main loop after the delay, unless the timer is dropped.
    [[nodiscard]] virtual Timer schedule(std::chrono::milliseconds delay,
                                         std::function<void()> callback) = 0;
};

// The real clock with GLib main-loop timers.
Clock& systemClock();

}  // namespace pos
