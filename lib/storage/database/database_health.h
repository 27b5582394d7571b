#pragma once

#include <sigc++/sigc++.h>

#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace pos {

// Whether the till's writes reach its database: a failed write is never only a log line. The
// database reports every write that failed, and the first that works again after a failing
// spell; screens read it (main loop only) and listen for changes.
class DatabaseHealth {
  public:
    static constexpr const char* kOrdersCannotBeSaved = "Orders cannot be saved: ";

    bool writesFail() const { return writesFail_; }
    // What the last failed write said, with the database's path; "" while writes work.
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

// The failure as support needs it: the database's path and the system's words.
std::string failureReason(const std::filesystem::path& file, const std::exception& error);
std::string failureReason(const std::filesystem::path& file, std::exception_ptr error);

}  // namespace pos
