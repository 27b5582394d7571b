/*
 * Keeps virtual time as an offset from a start, and callbacks in a multimap keyed by due offset.
 * schedule() adds an entry; advance() removes and runs those now due.
 */
#include "async/fake_clock.h"

#include <algorithm>

namespace pos {

FakeClock::FakeClock(std::chrono::system_clock::time_point start) : wallStart_(start) {}

Timer FakeClock::schedule(std::chrono::milliseconds delay, std::function<void()> callback) {
    int id = nextId_++;
    timers_->emplace(elapsed_ + std::max(delay, std::chrono::milliseconds{0}),
                     std::make_pair(id, std::move(callback)));
    std::weak_ptr<Timers> timers = timers_;
    // Holds a weak pointer, so cancelling after the clock is gone does nothing.
    return Timer([timers, id] {
        if (auto alive = timers.lock()) {
            std::erase_if(*alive, [id](const auto& entry) { return entry.second.first == id; });
        }
    });
}

void FakeClock::advance(std::chrono::milliseconds by) {
    const auto target = elapsed_ + by;
    // A fired callback may schedule new timers; those that fall due by the target fire too.
    while (!timers_->empty() && timers_->begin()->first <= target) {
        auto due = timers_->begin();
        elapsed_ = std::max(elapsed_, due->first);
        auto callback = std::move(due->second.second);
        // Erased before the call, so the callback can schedule or cancel timers without
        // invalidating this iterator.
        timers_->erase(due);
        callback();
    }
    elapsed_ = target;
}

void FakeClock::setNow(std::chrono::system_clock::time_point wallTime) {
    wallStart_ = wallTime - elapsed_;
}

}  // namespace pos
