#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pos {

// A statement or the opening of the local database failed; the text says what happened
// ("insertOrder: database or disk is full"). `code` is SQLite's extended result code, or 0 when
// the failure did not come from SQLite.
class DatabaseError : public std::runtime_error {
  public:
    DatabaseError(const std::string& what, int code) : std::runtime_error(what), code_(code) {}
    // The failure as the operation that met it tells it: its name, then the failure's text.
    DatabaseError(std::string_view operation, const DatabaseError& failure)
        : std::runtime_error(std::string(operation) + ": " + failure.what()),
          code_(failure.code_),
          wordsAt_(operation.size() + 2 + failure.wordsAt_) {}
    int code() const noexcept { return code_; }
    // The failure's own words (SQLite's and the system's), without the operation's name: what a
    // cashier and support are shown.
    const char* words() const noexcept { return what() + wordsAt_; }

  private:
    int code_;
    std::size_t wordsAt_ = 0;
};

// A lookup that must find a row found none (a scanned barcode that no product carries).
class NotFoundError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A read stopped because its caller no longer wants the result.
class SearchCancelled : public std::runtime_error {
  public:
    SearchCancelled() : std::runtime_error("the search was superseded") {}
};

}  // namespace pos
