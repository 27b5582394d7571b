#pragma once

#include <sigc++/sigc++.h>

#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "async/task.h"

namespace pos {

// Whether the till's writes reach its database: a failed write is never only a log line. The
// database reports every write that failed, and the first that works again after a failing
// spell; screens read it (main loop only) and listen for changes.
class DatabaseHealth {
  public:
    static constexpr const char* kOrdersCannotBeSaved = "Orders cannot be saved: ";

    bool writesFail() const { return writesFail_; }
    // Why the last failed write failed, with the database's path; "" while writes work.
    const std::string& reason() const { return reason_; }
    // The lasting message while writes fail ("Orders cannot be saved: " and the reason).
    std::string message() const { return kOrdersCannotBeSaved + reason_; }

    void writeFailed(std::string reason);
    void writeSucceeded();

    sigc::signal<void()>& signalChanged() { return changed_; }

  private:
    bool writesFail_ = false;
    std::string reason_;
    sigc::signal<void()> changed_;
};

// A sale refused because the database cannot store it; the text says why.
class OrdersCannotBeSaved : public std::runtime_error {
  public:
    explicit OrdersCannotBeSaved(const std::string& reason)
        : std::runtime_error(DatabaseHealth::kOrdersCannotBeSaved + reason) {}
};

// The failure as support needs it: SQLite's and the system's words, then the database's path
// ("database or disk is full (/srv/till/pos.db)").
std::string failureReason(const std::filesystem::path& file, const std::exception& error);
std::string failureReason(const std::filesystem::path& file, std::exception_ptr error);

// What a read of a stored table gave, or why it could not be read ("" when it worked).
template <typename T>
struct ReadOrFailure {
    T value{};
    std::string failure;

    bool failed() const { return !failure.empty(); }
};

// Awaits `reading`; its failure becomes the reason the cashier is shown instead of an exception.
template <typename T>
Task<ReadOrFailure<T>> readOrFailure(std::filesystem::path file, Task<T> reading) {
    ReadOrFailure<T> read;
    try {
        read.value = co_await reading;
    } catch (...) {
        read.failure = failureReason(file, std::current_exception());
    }
    co_return read;
}

}  // namespace pos
