#pragma once

#include <stdexcept>
#include <string>

namespace pos {

// A reply arrived but cannot be used: the request counts as failed.
class ApiError : public std::runtime_error {
  public:
    enum class Kind {
        Status,         // the status was outside 200-299
        EmptyBody,      // the reply had no body
        NotJsonObject,  // the body was not a JSON object
        BadRecord,      // the object did not read as the operation's record
    };

    ApiError(Kind kind, unsigned status, const std::string& message)
        : std::runtime_error(message), kind_(kind), status_(status) {}

    Kind kind() const noexcept { return kind_; }
    // The reply's status where it is the fault (Kind::Status), else 0.
    unsigned status() const noexcept { return status_; }

  private:
    Kind kind_;
    unsigned status_;
};

}  // namespace pos
