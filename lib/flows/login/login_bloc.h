#pragma once

#include <optional>
#include <string>

#include "async/lifetime_guard.h"
#include "async/task.h"
#include "flows/flow_services.h"
#include "models/common/base_model.h"

namespace pos {

// Signs a cashier in: makes and stores the login key and asks the server whether it is valid.
class LoginBloc {
  public:
    // What a login press came to. No message on a refusal means "something went wrong".
    struct Outcome {
        bool loggedIn = false;
        std::optional<std::string> message;
    };

    static constexpr long kMaxInputLength = 256;
    static constexpr const char* kInputTooLong =
        "The login and the password can be at most 256 characters long";

    explicit LoginBloc(FlowServices services);
    LoginBloc(const LoginBloc&) = delete;
    LoginBloc& operator=(const LoginBloc&) = delete;

    // Base64 of {"login":user,"pwd":password}, both as typed.
    static std::string loginKey(const std::string& user, const std::string& password);

    // Stores the login key, then sends the login request carrying it. Fails when no usable
    // reply came.
    Task<BaseModel> prepareLoginAPI(std::string user, std::string password);

    // The login button: nothing (no outcome) when a field is empty or a login is already
    // running; a refusal, with nothing stored or sent, when a field is longer than
    // kMaxInputLength characters; on success the cashier is remembered as logged in before this
    // completes.
    Task<std::optional<Outcome>> handleLoginButtonClick(std::string user, std::string password);

    bool isBusy() const { return busy_; }

  private:
    FlowServices services_;
    bool busy_ = false;
    LifetimeGuard guard_;
};

}  // namespace pos
