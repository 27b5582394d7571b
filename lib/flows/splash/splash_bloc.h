#pragma once

#include "async/lifetime_guard.h"
#include "async/stream.h"
#include "async/task.h"
#include "flows/flow_services.h"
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

  private:
    FlowServices services_;
    Stream<Response<SplashResponse>> stream_;
    LifetimeGuard guard_;
};

}  // namespace pos
