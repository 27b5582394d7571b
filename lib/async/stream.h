#pragma once

// A single-listener stream of values from a request flow to its screen. Values added before the
// screen listens are held and handed over, in order, when it does; after close() nothing more
// is delivered.

#include <deque>
#include <functional>
#include <utility>

namespace pos {

template <typename T>
class Stream {
  public:
    using Listener = std::function<void(const T&)>;

    void add(T value) {
        if (closed_) {
            return;
        }
        if (listener_) {
            listener_(value);
        } else {
            held_.push_back(std::move(value));
        }
    }

    void listen(Listener listener) {
        listener_ = std::move(listener);
        while (!held_.empty() && listener_ && !closed_) {
            T next = std::move(held_.front());
            held_.pop_front();
            listener_(next);
        }
    }

    void close() {
        closed_ = true;
        listener_ = {};
        held_.clear();
    }

    bool isClosed() const { return closed_; }

  private:
    Listener listener_;
    std::deque<T> held_;
    bool closed_ = false;
};

}  // namespace pos
