#include "flows/splash/splash_bloc.h"

#include <glib.h>

#include <exception>
#include <utility>

#include "flows/request_messages.h"
#include "flows/splash/offline_start.h"
#include "networking/api_error.h"
#include "networking/http_error.h"

namespace pos {

SplashBloc::SplashBloc(FlowServices services) : services_(std::move(services)) {
    stream_.add(Response<SplashResponse>::loading(kLoadingMessage));
    // Opened while the start-up data comes in: a file that cannot be used stops the start.
    databaseCheck_.emplace(services_.db.checkHealth());
    issue(callTheAPI());
}

Task<void> SplashBloc::callTheAPI() {
    auto alive = guard_.token();
    std::optional<SplashResponse> reply;
    bool loginKeySuspect = false;
    std::exception_ptr failure;
    try {
        auto client = co_await services_.dio.getClient();
        reply = co_await client->splashData();
    } catch (const ApiError& error) {
        g_debug("splashData failed: %s", error.what());
        failure = std::current_exception();
        const unsigned status = error.status();
        loginKeySuspect = status == 400 || status == 401 || status == 431;
    } catch (const HttpError& error) {
        g_debug("splashData failed: %s", error.what());
        failure = std::current_exception();
        // A server that resets the connection on an over-long header.
        loginKeySuspect = error.kind() == HttpError::Kind::Dropped;
    } catch (const std::exception& error) {
        g_debug("splashData failed: %s", error.what());
        failure = std::current_exception();
    }
    if (!alive) {
        co_return;
    }
    failureMayBeTheLoginKey_ = loginKeySuspect;
    outOfReach_ = OfflineStart::backOfficeOutOfReach(failure);
    if (!reply) {
        stream_.add(Response<SplashResponse>::error(kSomethingWentWrong));
        co_return;
    }
    handleResponse(std::move(*reply));
}

void SplashBloc::handleResponse(SplashResponse reply) {
    if (!reply.succeeded()) {
        stream_.add(Response<SplashResponse>::error(reply.message.value_or("")));
        return;
    }
    auto countries = reply.countries.value_or(std::vector<Country>{});
    issue(services_.db.insertCounty(countries));
    issue(services_.prefs.setInitalData(reply));
    stream_.add(Response<SplashResponse>::completed(std::move(reply)));
}

Task<std::optional<StoredTill>> SplashBloc::offlineSession() {
    if (!outOfReach_) {
        co_return std::nullopt;
    }
    // The flow may be gone before the answers are: the coroutine keeps its own services.
    FlowServices services = services_;
    try {
        // Never offline onto a database that cannot store the day's orders.
        auto checking = services.db.checkHealth();
        co_await checking;
        auto reading = OfflineStart::read(services);
        StoredTill till = co_await reading;
        const auto verdict = OfflineStart::decide(till);
        if (verdict == OfflineStart::Verdict::allowed) {
            co_return till;
        }
        g_debug("no offline start: %d", static_cast<int>(verdict));
    } catch (const std::exception& error) {
        g_debug("no offline start: %s", error.what());
    }
    co_return std::nullopt;
}

Task<void> SplashBloc::forgetLogin() {
    const MySharedPref prefs = services_.prefs;
    auto forgetting = prefs.logout();
    co_await forgetting;
}

Task<void> SplashBloc::databaseChecked() {
    std::optional<Task<void>> check = std::exchange(databaseCheck_, std::nullopt);
    if (check) {
        co_await *check;
    }
}

Task<SplashBloc::Next> SplashBloc::nextScreen() {
    // The flow may be gone before the answers are: the coroutine keeps its own handle.
    const MySharedPref prefs = services_.prefs;
    try {
        // Without a login key the shop list could only fail: the cashier logs in again.
        auto logged = prefs.isLoggedIn();
        if (!co_await logged) {
            co_return Next::login;
        }
        auto key = prefs.getLoginKey();
        co_return (co_await key).empty() ? Next::login : Next::shopList;
    } catch (const std::exception& error) {
        g_debug("splash routing: %s", error.what());
    }
    co_return Next::login;
}

}  // namespace pos
