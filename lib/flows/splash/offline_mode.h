#pragma once

#include <chrono>

#include <sigc++/sigc++.h>

#include "async/clock.h"
#include "async/lifetime_guard.h"
#include "async/task.h"
#include "flows/flow_services.h"
#include "providers/change_notifier.h"

namespace pos {

// The till sells from what it has stored because the back office could not be reached at
// start-up. While offline it asks the back office now and then whether it answers again (and
// at once when the network comes back); the first answer ends offline mode and emits
// signalBack(), so kept orders go out without a restart. Owned by the root.
class OfflineMode : public ChangeNotifier {
  public:
    struct Pauses {
        std::chrono::milliseconds first{std::chrono::seconds(5)};
        std::chrono::milliseconds longest{std::chrono::minutes(1)};
    };

    // `connection` is the network monitor's signal: true when the till is connected again.
    OfflineMode(FlowServices services, sigc::signal<void(bool)>& connection, Pauses pauses);
    OfflineMode(FlowServices services, sigc::signal<void(bool)>& connection)
        : OfflineMode(std::move(services), connection, Pauses{}) {}
    ~OfflineMode() override;
    OfflineMode(const OfflineMode&) = delete;
    OfflineMode& operator=(const OfflineMode&) = delete;

    bool offline() const { return offline_; }
    // Starts offline mode; the first question to the back office follows after the first pause.
    void enter();
    // The pause before the next question; grows while the back office stays silent.
    std::chrono::milliseconds nextPause() const { return pause_; }

    // Emitted once the back office answers again.
    sigc::signal<void()>& signalBack() { return back_; }

  private:
    void askLater();
    Task<void> ask();

    FlowServices services_;
    Pauses pauses_;
    bool offline_ = false;
    bool asking_ = false;
    // The network came back while a question was out: ask again as soon as it is answered.
    bool askAgain_ = false;
    std::chrono::milliseconds pause_;
    Timer timer_;
    sigc::signal<void()> back_;
    sigc::connection connection_;
    LifetimeGuard guard_;
};

}  // namespace pos
