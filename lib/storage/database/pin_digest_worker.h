#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace pos {

// Makes cashiers' PIN digests on a thread of its own, one at a time (each takes a large block of
// memory on purpose), in the order they were asked for.
class PinDigestWorker {
  public:
    // Runs on the digest thread with the digest, or with the failure and an empty text.
    using Done = std::function<void(std::string digest, std::exception_ptr error)>;

    PinDigestWorker() = default;
    PinDigestWorker(const PinDigestWorker&) = delete;
    PinDigestWorker& operator=(const PinDigestWorker&) = delete;
    // Finishes the digest in hand and drops the rest: closing the till must not wait for them.
    ~PinDigestWorker();

    void push(std::string pin, Done done);

  private:
    struct Job {
        std::string pin;
        Done done;
    };

    void loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace pos
