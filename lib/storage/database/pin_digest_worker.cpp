/*
 * Runs queued PINs through pinDigest on one thread and hands each outcome to its callback. The
 * mutex guards the queue and the stop flag, and is released while a digest is made, so push does
 * not wait for one.
 */
#include "storage/database/pin_digest_worker.h"

#include "storage/database/pin_digest.h"

namespace pos {

PinDigestWorker::~PinDigestWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_one();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void PinDigestWorker::push(std::string pin, Done done) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(Job{std::move(pin), std::move(done)});
        // Started by the first PIN; a worker never given one has no thread to join.
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { loop(); });
        }
    }
    wake_.notify_one();
}

void PinDigestWorker::loop() {
    while (true) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) {
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        std::string digest;
        std::exception_ptr error;
        try {
            digest = pinDigest(job.pin);
        } catch (...) {
            error = std::current_exception();
        }
        // Called without the lock, so the callback may push again. It must not throw: nothing here
        // catches it.
        job.done(std::move(digest), error);
    }
}

}  // namespace pos
