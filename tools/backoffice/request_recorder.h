#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace pos::backoffice {

// Writes every request received to a file, one JSON object per line, flushed at once so a
// test that has its reply also finds the line. The file holds the credentials as sent, so it
// is made readable by its owner only.
class RequestRecorder {
  public:
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    explicit RequestRecorder(const std::string& path);
    ~RequestRecorder();
    RequestRecorder(const RequestRecorder&) = delete;
    RequestRecorder& operator=(const RequestRecorder&) = delete;

    void record(const std::string& method, const std::string& path, const Pairs& query,
                const Pairs& headers, const std::string& body);

  private:
    std::FILE* file_ = nullptr;
};

}  // namespace pos::backoffice
