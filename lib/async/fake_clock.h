#pragma once

#include <map>
#include <memory>

#include "async/clock.h"

namespace pos {

// A clock for tests: time stands still until advance() moves it, firing the timers that fall
// due, in order of their due time.
class FakeClock final : public Clock {
  public:
    explicit FakeClock(std::chrono::system_clock::time_point start = {});

    std::chrono::system_clock::time_point now() const override { return wallStart_ + elapsed_; }
    std::chrono::steady_clock::time_point steadyNow() const override {
        return std::chrono::steady_clock::time_point{} + elapsed_;
    }
    Timer schedule(std::chrono::milliseconds delay, std::function<void()> callback) override;

    void advance(std::chrono::milliseconds by);
    void setNow(std::chrono::system_clock::time_point wallTime);
    std::size_t pendingTimers() const { return timers_->size(); }

  private:
    using Timers = std::multimap<std::chrono::milliseconds, std::pair<int, std::function<void()>>>;
    std::chrono::system_clock::time_point wallStart_;
    std::chrono::milliseconds elapsed_{0};
    std::shared_ptr<Timers> timers_ = std::make_shared<Timers>();
    int nextId_ = 0;
};

}  // namespace pos
