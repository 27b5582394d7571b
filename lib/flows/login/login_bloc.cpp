#include "flows/login/login_bloc.h"

#include <glib.h>

#include <exception>
#include <utility>

#include "helper/base64.h"
#include "models/json_fields.h"

namespace pos {

LoginBloc::LoginBloc(FlowServices services) : services_(std::move(services)) {}

std::string LoginBloc::loginKey(const std::string& user, const std::string& password) {
    Json credentials = Json::object();
    credentials["login"] = user;
    credentials["pwd"] = password;
    return base64Encode(credentials.dump());
}

Task<BaseModel> LoginBloc::prepareLoginAPI(std::string user, std::string password) {
    // Copied: the screen may let go of the flow while the request runs.
    FlowServices services = services_;
    co_await services.prefs.setLoginKey(loginKey(user, password));
    auto client = co_await services.dio.getClient();
    co_return co_await client->loginPage();
}

Task<std::optional<LoginBloc::Outcome>> LoginBloc::handleLoginButtonClick(std::string user,
                                                                          std::string password) {
    if (user.empty() || password.empty() || busy_) {
        co_return std::nullopt;
    }
    // The login key goes with every request: one too long for a server's headers would be
    // stored and make every later start fail.
    if (g_utf8_strlen(user.c_str(), -1) > kMaxInputLength ||
        g_utf8_strlen(password.c_str(), -1) > kMaxInputLength) {
        co_return Outcome{false, kInputTooLong};
    }
    g_debug("handleLoginButtonClick ->");
    auto alive = guard_.token();
    MySharedPref prefs = services_.prefs;
    busy_ = true;
    Outcome outcome;
    try {
        BaseModel reply = co_await prepareLoginAPI(std::move(user), std::move(password));
        outcome.loggedIn = reply.succeeded();
        outcome.message = reply.message;
        if (outcome.loggedIn) {
            co_await prefs.setIsLoggedIn();
        }
    } catch (const std::exception& error) {
        g_debug("loginPage failed: %s", error.what());
        outcome = {};
    }
    if (alive) {
        busy_ = false;
    }
    co_return outcome;
}

}  // namespace pos
