#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>

#include <sigc++/sigc++.h>

#include "async/clock.h"
#include "async/lifetime_guard.h"
#include "async/task.h"
#include "flows/flow_services.h"
#include "flows/orderHistory/order_sends.h"
#include "providers/change_notifier.h"

namespace pos {

// Sends the "unsync" orders again by itself, oldest first, one at a time, so every sale kept
// while the back office was out of reach gets there once it is back. It is owned by the root
// for the life of the application.
//
// A send that fails (no answer, an HTTP error) ends the round: the next starts after a pause
// that doubles from the first to the longest, less up to a fifth at random so that tills do not
// come back in step. A round starts at once at start(), on wake() (after each placed order) and
// when the connection comes back. An order the back office refuses waits out a growing pause of
// its own and the orders behind it go on. An order that another send (the placement's, the
// history's button) holds during a round is looked at again after the first pause.
class UnsentOrderSender : public ChangeNotifier {
  public:
    struct Pauses {
        std::chrono::milliseconds first{std::chrono::seconds(5)};
        std::chrono::milliseconds longest{std::chrono::minutes(5)};
    };

    // `connection` is the network monitor's signal: true when the till is connected again.
    UnsentOrderSender(FlowServices services, OrderSends& sends,
                      sigc::signal<void(bool)>& connection, Pauses pauses);
    UnsentOrderSender(FlowServices services, OrderSends& sends,
                      sigc::signal<void(bool)>& connection)
        : UnsentOrderSender(std::move(services), sends, connection, Pauses{}) {}
    ~UnsentOrderSender() override;
    UnsentOrderSender(const UnsentOrderSender&) = delete;
    UnsentOrderSender& operator=(const UnsentOrderSender&) = delete;

    // The first round, at start-up.
    void start() { wake(); }
    // A round now, the pause after failures forgotten (an order was placed, the link is back).
    void wake();

    // "unsync" orders stored, as last counted; notifies when it changes.
    std::size_t unsentCount() const { return unsent_; }
    bool isSending() const { return running_; }
    // The pause being waited out after a failed send; nothing when none is.
    std::optional<std::chrono::milliseconds> retryPause() const { return retryPause_; }
    // Failed sends in a row.
    int failuresInARow() const { return failures_; }

    // The pause after `attempts` failures in a row (1 for the first), before the jitter.
    std::chrono::milliseconds pauseAfter(int attempts) const;

  private:
    struct Refusal {
        int times = 0;
        std::chrono::steady_clock::time_point until;
    };

    Task<void> run();
    void refreshCount();
    Task<void> recount();
    void setCount(std::size_t count);
    std::chrono::milliseconds jittered(std::chrono::milliseconds pause);
    void waitThen(std::chrono::milliseconds pause);

    FlowServices services_;
    OrderSends& sends_;
    Pauses pauses_;
    bool running_ = false;
    bool again_ = false;
    int failures_ = 0;
    std::size_t unsent_ = 0;
    std::optional<std::chrono::milliseconds> retryPause_;
    std::map<std::string, Refusal> refused_;
    std::minstd_rand random_;
    Timer timer_;
    sigc::connection connection_;
    sigc::connection synced_;
    LifetimeGuard guard_;
};

}  // namespace pos
