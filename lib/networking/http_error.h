#pragma once

#include <stdexcept>
#include <string>

namespace pos {

// A request that got no complete reply.
class HttpError : public std::runtime_error {
  public:
    enum class Kind {
        Timeout,         // the connect or overall time-out ran out
        NoConnection,    // the server could not be reached (name, route, refusal)
        Dropped,         // the connection broke before the reply was complete
        Tls,             // the server's certificate or the TLS handshake was refused
        InvalidRequest,  // the URL or method could not be used
        TooLarge,        // the reply's body is over the till's limit; reading stopped there
        Other,
    };

    HttpError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const noexcept { return kind_; }

  private:
    Kind kind_;
};

}  // namespace pos
