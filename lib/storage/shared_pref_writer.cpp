/*
 * Passes file contents from callers to one worker thread that replaces the file. A call to write
 * stores the text and a completion source under the mutex; run takes both, writes with the mutex
 * released and posts the result to the main loop. One condition variable serves both directions,
 * waking the worker for work and drain when a batch ends.
 */
#include "storage/shared_pref_writer.h"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <stdexcept>

#include "async/main_loop.h"

namespace pos {
namespace {

struct WriteFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Temporary file, fsync, rename; then fsync the folder so the rename itself survives a crash.
void replaceFile(const std::filesystem::path& file, const std::string& contents) {
    GError* error = nullptr;
    if (!g_file_set_contents_full(file.c_str(), contents.data(),
                                  static_cast<gssize>(contents.size()),
                                  static_cast<GFileSetContentsFlags>(
                                      G_FILE_SET_CONTENTS_CONSISTENT | G_FILE_SET_CONTENTS_DURABLE),
                                  0600, &error)) {
        WriteFailure failure(std::string("cannot write the preferences: ") + error->message);
        g_error_free(error);
        throw failure;
    }
    int folder = open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
}

}  // namespace

// The worker is the last member declared, so the state that run uses exists before the thread
// starts.
SharedPrefWriter::SharedPrefWriter(std::filesystem::path file)
    : file_(std::move(file)), worker_([this] { run(); }) {}

SharedPrefWriter::~SharedPrefWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

// Text is overwritten while sources pile up: three calls during one slow write leave one text and
// three sources, so one more write finishes three tasks.
Task<void> SharedPrefWriter::write(std::string contents) {
    CompletionSource<void> written;
    {
        std::lock_guard lock(mutex_);
        newest_ = std::move(contents);
        waiting_.push_back(written);
    }
    changed_.notify_all();
    return written.task();
}

// During a write the queue may already be empty, hence the second flag. Tasks may still be
// unfinished on return, since their completion is only posted.
void SharedPrefWriter::drain() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_.empty() && !writing_; });
}

void SharedPrefWriter::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        // Reached only when stopping, so queued work is written before the thread ends.
        if (waiting_.empty()) {
            return;
        }
        std::string contents = std::move(newest_);
        auto batch = std::move(waiting_);
        // A moved-from vector has no guaranteed contents, and the wait conditions depend on it
        // being empty.
        waiting_.clear();
        writing_ = true;
        lock.unlock();

        std::exception_ptr failure;
        try {
            replaceFile(file_, contents);
        } catch (...) {
            failure = std::current_exception();
        }
        // Completion sources are not thread-safe: they are completed, and dropped, on the loop.
        postToMainLoop([batch = std::move(batch), failure] {
            for (const auto& written : batch) {
                failure ? written.setError(failure) : written.setValue();
            }
        });

        lock.lock();
        writing_ = false;
        changed_.notify_all();
    }
}

}  // namespace pos
