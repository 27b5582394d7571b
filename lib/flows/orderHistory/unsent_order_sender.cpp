#include "flows/orderHistory/unsent_order_sender.h"

#include <glib.h>

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "flows/orderHistory/order_resend.h"

namespace pos {

UnsentOrderSender::UnsentOrderSender(FlowServices services, OrderSends& sends,
                                     sigc::signal<void(bool)>& connection, Pauses pauses)
    : services_(std::move(services)),
      sends_(sends),
      pauses_(pauses),
      random_(std::random_device{}()) {
    connection_ = connection.connect([this](bool online) {
        if (online) {
            wake();
        }
    });
    // An order sent by the placement or by hand leaves the count as well.
    synced_ = sends_.signalSynced().connect([this](const std::string&) { refreshCount(); });
}

UnsentOrderSender::~UnsentOrderSender() {
    connection_.disconnect();
    synced_.disconnect();
}

std::chrono::milliseconds UnsentOrderSender::pauseAfter(int attempts) const {
    auto pause = pauses_.first;
    for (int i = 1; i < attempts && pause < pauses_.longest; ++i) {
        pause *= 2;
    }
    return std::min(pause, pauses_.longest);
}

std::chrono::milliseconds UnsentOrderSender::jittered(std::chrono::milliseconds pause) {
    // Up to a fifth less, never more: the longest pause stays the longest.
    std::uniform_int_distribution<std::int64_t> cut(0, pause.count() / 5);
    return pause - std::chrono::milliseconds(cut(random_));
}

void UnsentOrderSender::wake() {
    failures_ = 0;
    if (running_) {
        again_ = true;
        return;
    }
    timer_.cancel();
    retryPause_.reset();
    issue(run());
}

void UnsentOrderSender::waitThen(std::chrono::milliseconds pause) {
    timer_ = services_.clock.schedule(pause, [this] {
        retryPause_.reset();
        if (!running_) {
            issue(run());
        }
    });
}

void UnsentOrderSender::setCount(std::size_t count) {
    if (count != unsent_) {
        unsent_ = count;
        notifyListeners();
    }
}

void UnsentOrderSender::refreshCount() {
    issue(recount());
}

Task<void> UnsentOrderSender::recount() {
    auto alive = guard_.token();
    // Read after the write that moved the order, in issue order, so the count sees it.
    auto reading = services_.db.countUnsyncOrders();
    const std::int64_t count = co_await reading;
    if (alive) {
        setCount(static_cast<std::size_t>(count));
    }
}

Task<void> UnsentOrderSender::run() {
    auto alive = guard_.token();
    FlowServices services = services_;
    OrderSends& sends = sends_;
    running_ = true;
    timer_.cancel();
    retryPause_.reset();
    notifyListeners();

    bool failed = false;
    // An order someone else was sending: its send may end without getting it there (an answer
    // after the time-out), so it is looked at again after a pause, whoever wakes the sender.
    bool leftToOthers = false;
    std::optional<std::chrono::steady_clock::time_point> nextRefusal;
    do {
        again_ = false;
        failed = false;
        leftToOthers = false;
        nextRefusal.reset();
        std::vector<std::string> names;
        try {
            auto reading = services.db.getUnsyncOrderNames();
            names = co_await reading;
        } catch (const std::exception& error) {
            g_debug("unsent orders not read: %s", error.what());
            failed = true;
        }
        if (!alive) {
            co_return;
        }
        if (!failed) {
            setCount(names.size());
        }
        for (const auto& name : names) {
            const auto now = services.clock.steadyNow();
            if (auto refusal = refused_.find(name);
                refusal != refused_.end() && refusal->second.until > now) {
                nextRefusal =
                    std::min(nextRefusal.value_or(refusal->second.until), refusal->second.until);
                continue;
            }
            // The placement or the history's button is sending it: theirs to finish.
            auto hold = sends.tryHold(name);
            if (!hold) {
                leftToOthers = true;
                continue;
            }
            ResendResult result;
            try {
                auto sending = resendStoredOrder(services, name);
                result = co_await sending;
            } catch (const std::exception& error) {
                g_debug("unsent order %s not sent: %s", name.c_str(), error.what());
                failed = true;
            }
            hold.reset();
            if (!alive) {
                co_return;
            }
            if (failed) {
                // The back office is out of reach: the others would fail the same way.
                break;
            }
            switch (result.outcome) {
                case ResendResult::Outcome::Accepted:
                    refused_.erase(name);
                    sends.notifySynced(name);
                    break;
                case ResendResult::Outcome::Missing:
                    refused_.erase(name);
                    break;
                case ResendResult::Outcome::Refused: {
                    auto& refusal = refused_[name];
                    ++refusal.times;
                    refusal.until =
                        services.clock.steadyNow() + jittered(pauseAfter(refusal.times));
                    nextRefusal = std::min(nextRefusal.value_or(refusal.until), refusal.until);
                    break;
                }
                case ResendResult::Outcome::Busy:
                    leftToOthers = true;
                    break;
            }
        }
        if (failed) {
            ++failures_;
        } else {
            failures_ = 0;
        }
    } while (again_);

    running_ = false;
    if (failed) {
        retryPause_ = jittered(pauseAfter(failures_));
        waitThen(*retryPause_);
    } else if (nextRefusal || leftToOthers) {
        auto pause = pauses_.longest;
        if (nextRefusal) {
            pause = std::max(std::chrono::milliseconds(0),
                             std::chrono::ceil<std::chrono::milliseconds>(
                                 *nextRefusal - services.clock.steadyNow()));
        }
        if (leftToOthers) {
            pause = std::min(pause, jittered(pauseAfter(1)));
        }
        waitThen(pause);
    }
    notifyListeners();
}

}  // namespace pos
