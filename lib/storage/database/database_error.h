#pragma once

#include <stdexcept>
#include <string>

namespace pos {

// A statement or the opening of the local database failed; the text says what happened
// ("insertOrder: database or disk is full"). `code` is SQLite's extended result code, or 0 when
// the failure did not come from SQLite.
class DatabaseError : public std::runtime_error {
  public:
    DatabaseError(const std::string& what, int code) : std::runtime_error(what), code_(code) {}
    int code() const noexcept { return code_; }

  private:
    int code_;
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
