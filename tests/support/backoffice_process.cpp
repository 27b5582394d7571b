/*
 * Starts the back office program as a child process for tests, talks to it and cleans up after it.
 * The constructor makes a temporary folder for the data and the request record, then launch forks
 * the child and waits for the URL it prints. Fault commands go to that URL over HTTP, while
 * requests are read back from the record file. A process id above zero marks a child still to be
 * stopped, and stop replaces it with -1. A restart is a stop followed by a launch on the port
 * taken from the old URL.
 */
#include "support/backoffice_process.h"

#include <fcntl.h>
#include <glib.h>
#include <libsoup/soup.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

namespace pos::test {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kStartTimeout = std::chrono::seconds(30);
constexpr auto kStopTimeout = std::chrono::seconds(10);

std::optional<std::string> findPair(const std::vector<std::pair<std::string, std::string>>& pairs,
                                    std::string_view name, bool ignoreCase) {
    for (const auto& [key, value] : pairs) {
        if (ignoreCase ? g_ascii_strcasecmp(key.c_str(), std::string(name).c_str()) == 0
                       : key == name) {
            return value;
        }
    }
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> toPairs(const nlohmann::ordered_json& object) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& [key, value] : object.items())
        pairs.emplace_back(key, value.get<std::string>());
    return pairs;
}

// Reads one line from the child's stdout, waiting at most until the deadline.
std::string readLine(int fd, Clock::time_point deadline) {
    std::string line;
    while (true) {
        // Whole milliseconds are counted, so 0.4 ms left becomes 0 and ends the wait.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) throw std::runtime_error("the back office did not print its URL in time");
        pollfd poller{fd, POLLIN, 0};
        // A time-out or an interrupted poll goes round again, and the deadline check above decides
        // whether to give up.
        if (::poll(&poller, 1, static_cast<int>(left)) <= 0) continue;
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n <= 0) throw std::runtime_error("the back office ended before printing its URL");
        if (c == '\n') return line;
        line += c;
    }
}

}  // namespace

std::optional<std::string> RecordedRequest::header(std::string_view name) const {
    return findPair(headers, name, true);
}

std::optional<std::string> RecordedRequest::queryValue(std::string_view name) const {
    return findPair(query, name, false);
}

std::string BackofficeProcess::loginKey(const std::string& user, const std::string& password) {
    const std::string json = nlohmann::ordered_json{{"login", user}, {"pwd", password}}.dump();
    gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(json.data()), json.size());
    std::string key(encoded);
    g_free(encoded);
    return key;
}

BackofficeProcess::BackofficeProcess(std::vector<std::string> extraArgs)
    : extraArgs_(std::move(extraArgs)) {
    std::string pattern = (std::filesystem::temp_directory_path() / "ralmopos-backoffice-XXXXXX");
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    folder_ = pattern;
    dataFile_ = folder_ / "backoffice.db";
    recordFile_ = folder_ / "requests.jsonl";
    try {
        // Port 0 lets the system pick a free one, which the printed URL then tells. If this
        // throws, the destructor won't run, so the folder is removed here.
        launch("0");
    } catch (...) {
        std::filesystem::remove_all(folder_);
        throw;
    }
}

void BackofficeProcess::restart() {
    stop();
    // The same port, so the till's settings still point at it; the same data and record.
    const std::string port = url_.substr(url_.rfind(':') + 1);
    const std::string before = url_;
    launch(port);
    if (url_ != before) throw std::runtime_error("the back office came back at " + url_);
}

void BackofficeProcess::launch(const std::string& port) {
    std::vector<std::string> args = {POS_BINARY_DIR "/tools/backoffice/ralmopos-backoffice",
                                     "--port",
                                     port,
                                     "--data",
                                     dataFile_.string(),
                                     "--record",
                                     recordFile_.string(),
                                     "--seed"};
    args.insert(args.end(), extraArgs_.begin(), extraArgs_.end());
    // The argument list is built before the fork: if other threads exist, the child may only make
    // async-signal-safe calls until exec, and allocating memory isn't one. The pointers borrow the
    // strings in args, which must not change from here on.
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int out[2];
    // Both ends close on exec, while the copy that dup2 makes on stdout stays open. With the
    // parent's write end closed too, the child's exit shows as end of file instead of a wait up to
    // the deadline.
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("cannot start the back office");
    if (pid_ == 0) {
        // Go with the test process if it dies without stopping us.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no signal would come; a changed parent id
        // reveals that.
        if (::getppid() != parent) ::_exit(127);
        ::dup2(out[1], STDOUT_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    try {
        url_ = readLine(out[0], Clock::now() + kStartTimeout);
    } catch (...) {
        ::close(out[0]);
        stop();
        throw;
    }
    ::close(out[0]);
}

BackofficeProcess::~BackofficeProcess() {
    stop();
    std::error_code ignored;
    // The child has been stopped first, so it no longer writes to the folder. The error code form
    // keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(folder_, ignored);
}

// Returns the child's own exit code only when it ends normally within the time limit; no child,
// death by signal and a forced kill all give -1.
int BackofficeProcess::stop() {
    if (pid_ <= 0) return -1;
    // The id is given up before the signal, so a second call, such as the destructor's after an
    // explicit stop, can't signal a process that has since got the same number.
    const pid_t pid = std::exchange(pid_, -1);
    ::kill(pid, SIGTERM);
    const auto deadline = Clock::now() + kStopTimeout;
    int status = 0;
    while (Clock::now() < deadline) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

// Reads the whole record on each call. No file yet gives an empty list, while a line that isn't
// valid JSON or lacks a field throws.
std::vector<RecordedRequest> BackofficeProcess::requests() const {
    std::vector<RecordedRequest> requests;
    std::ifstream file(recordFile_);
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty()) continue;
        const auto json = nlohmann::ordered_json::parse(line);
        requests.push_back({json.at("method").get<std::string>(),
                            json.at("path").get<std::string>(), toPairs(json.at("query")),
                            toPairs(json.at("headers")), json.at("body").get<std::string>()});
    }
    return requests;
}

void BackofficeProcess::setFault(const std::string& fault) {
    control("POST", fault);
}

void BackofficeProcess::clearFaults() {
    control("DELETE", "");
}

void BackofficeProcess::control(const char* method, const std::string& body) {
    SoupSession* session = soup_session_new_with_options("timeout", 10u, nullptr);
    SoupMessage* message = soup_message_new(method, (url_ + "/__control/faults").c_str());
    GBytes* bytes = g_bytes_new(body.data(), body.size());
    soup_message_set_request_body_from_bytes(message, "text/plain", bytes);
    g_bytes_unref(bytes);
    GError* error = nullptr;
    GBytes* reply = soup_session_send_and_read(session, message, nullptr, &error);
    // Must be read before the message is released. An HTTP error status sets no GError, so it is
    // checked apart from transport failures.
    const unsigned status = soup_message_get_status(message);
    std::string text;
    if (reply) {
        gsize size = 0;
        const auto* data = static_cast<const char*>(g_bytes_get_data(reply, &size));
        text.assign(data ? data : "", size);
        g_bytes_unref(reply);
    }
    g_object_unref(message);
    g_object_unref(session);
    if (error) {
        std::string reason = error->message;
        g_error_free(error);
        throw std::runtime_error("fault control failed: " + reason);
    }
    if (status != 200) throw std::runtime_error("fault refused: " + text);
}

}  // namespace pos::test
