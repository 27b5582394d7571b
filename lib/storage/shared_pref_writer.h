#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "async/completion_source.h"

namespace pos {

// Writes whole versions of one file on a worker thread, in the order they were handed over, so
// the user-interface loop never waits for the disk. Each version replaces the file atomically
// (temporary file, fsync, rename): after a crash the file holds an older or a newer version,
// never part of one. When versions queue up behind a slow disk only the newest is written, and
// its task and those of the versions it made obsolete finish together.
class SharedPrefWriter {
  public:
    explicit SharedPrefWriter(std::filesystem::path file);
    // Finishes the pending writes first.
    ~SharedPrefWriter();
    SharedPrefWriter(const SharedPrefWriter&) = delete;
    SharedPrefWriter& operator=(const SharedPrefWriter&) = delete;

    // Finishes on the main loop once the version is on disk; fails when it could not be written.
    Task<void> write(std::string contents);

    // Blocks until every version handed over has been written (shutdown).
    void drain();

  private:
    void run();

    std::filesystem::path file_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string newest_;
    std::vector<CompletionSource<void>> waiting_;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace pos
