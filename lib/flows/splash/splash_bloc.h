#pragma once

#include <optional>

#include "async/lifetime_guard.h"
#include "async/stream.h"
#include "async/task.h"
#include "flows/flow_services.h"
#include "flows/splash/offline_start.h"
#include "models/splash/splash_response.h"
#include "networking/response.h"

namespace pos {

// Fetches the start-up data, stores the countries and the order settings, and reports to the
// splash screen.
class SplashBloc {
  public:
    // Where the till goes once the start-up data is in.
    enum class Next { login, shopList };

    // Emits the loading value and starts the request.
    explicit SplashBloc(FlowServices services);
    ~SplashBloc() { dispose(); }
    SplashBloc(const SplashBloc&) = delete;
    SplashBloc& operator=(const SplashBloc&) = delete;

    Stream<Response<SplashResponse>>& stream() { return stream_; }

    Task<void> callTheAPI();
    void handleResponse(SplashResponse reply);
    void dispose() { stream_.close(); }

    // The shop list for a cashier still logged in with a readable login key, else login.
    Task<Next> nextScreen();

    // The last request failed the way a stored login key can make it fail (a reset connection,
    // 400, 401, 431): logging in again may help where a retry never will.
    bool failureMayBeTheLoginKey() const { return failureMayBeTheLoginKey_; }
    // The last request failed because the back office is out of reach.
    bool backOfficeOutOfReach() const { return outOfReach_; }
    // After such a failure: the stored session the till may go on selling in, when it holds
    // everything that needs (a cashier, a session with no opening count due, a catalogue).
    Task<std::optional<StoredTill>> offlineSession();

    // Forgets the cashier and the login key, so the till asks for a login.
    Task<void> forgetLogin();

    // The database check started with the flow: completes once the database is open and takes
    // writes, fails with the reason when it cannot be used. Awaited once, before routing.
    Task<void> databaseChecked();

  private:
    FlowServices services_;
    Stream<Response<SplashResponse>> stream_;
    bool failureMayBeTheLoginKey_ = false;
    std::optional<Task<void>> databaseCheck_;
    bool outOfReach_ = false;
    LifetimeGuard guard_;
};

}  // namespace pos
