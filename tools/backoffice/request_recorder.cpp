/*
 * Appends each request to a file as one line of JSON, through a stream that the constructor opens
 * and the destructor closes.
 */
#include "request_recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace pos::backoffice {

RequestRecorder::RequestRecorder(const std::string& path) {
    // open() is used because fopen() cannot set the permissions of a new file. O_APPEND keeps the
    // lines of earlier runs.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
    }
    file_ = ::fdopen(fd, "a");
    if (!file_) {
        ::close(fd);
        // A constructor that throws gets no destructor call, so fclose never sees a null stream.
        throw std::runtime_error("cannot write " + path);
    }
}

RequestRecorder::~RequestRecorder() {
    std::fclose(file_);
}

void RequestRecorder::record(const std::string& method, const std::string& path, const Pairs& query,
                             const Pairs& headers, const std::string& body) {
    nlohmann::ordered_json line;
    line["method"] = method;
    line["path"] = path;
    line["query"] = nlohmann::ordered_json::object();
    for (const auto& [key, value] : query) {
        // A key that occurs twice keeps its last value.
        line["query"][key] = value;
    }
    line["headers"] = nlohmann::ordered_json::object();
    for (const auto& [name, value] : headers) {
        line["headers"][name] = value;
    }
    line["body"] = body;
    // Bytes that are not valid UTF-8 are replaced instead of making dump() throw. Line breaks
    // inside the body are escaped, so a record stays on one line.
    const std::string text =
        line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fflush(file_);
}

}  // namespace pos::backoffice
