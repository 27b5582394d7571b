#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pos::test {

// One request as the back office recorded it.
struct RecordedRequest {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> query;    // decoded, in the order sent
    std::vector<std::pair<std::string, std::string>> headers;  // names as the server read them
    std::string body;

    // Header names compare without regard to case, as in HTTP.
    std::optional<std::string> header(std::string_view name) const;
    std::optional<std::string> queryValue(std::string_view name) const;
};

// The demo back office as a child process on a free loopback port, seeded, with its own data
// folder and request record. Every wait is bounded; the destructor stops it (SIGTERM, then
// SIGKILL if it does not go) and removes the folder.
class BackofficeProcess {
  public:
    // The back office's default API credential (the "Authorization" header value).
    static constexpr const char* kApiCredential = "Basic cmFsbW8tYXBpOmRlbW8ta2V5";

    // The "Login" header value for a user name and password (the demo cashier by default).
    static std::string loginKey(const std::string& user = "cashier",
                                const std::string& password = "cashier");

    // extraArgs go after --port 0 --data ... --record ... --seed, e.g. {"--products", "45"}.
    explicit BackofficeProcess(std::vector<std::string> extraArgs = {});
    ~BackofficeProcess();
    BackofficeProcess(const BackofficeProcess&) = delete;
    BackofficeProcess& operator=(const BackofficeProcess&) = delete;

    // "http://127.0.0.1:PORT", the till's server base URL.
    const std::string& url() const { return url_; }
    const std::filesystem::path& dataFile() const { return dataFile_; }

    // Every request received so far, in order (control requests are not recorded).
    std::vector<RecordedRequest> requests() const;

    // Adds a fault, "ENDPOINT:ITEM[,ITEM...]" (tools/backoffice/README.md); throws when refused.
    void setFault(const std::string& fault);
    void clearFaults();

    // Stops the process with SIGTERM and returns its exit code (-1 when it had to be killed).
    int stop();
    // Stops it if it runs and starts it again on the same port with the same data and record.
    void restart();

  private:
    void launch(const std::string& port);
    void control(const char* method, const std::string& body);

    std::vector<std::string> extraArgs_;
    std::filesystem::path folder_;
    std::filesystem::path dataFile_;
    std::filesystem::path recordFile_;
    std::string url_;
    pid_t pid_ = -1;
};

}  // namespace pos::test
