/*
 * Runs queued database jobs on one worker thread, which alone opens and uses the connection.
 * push() adds a job under the mutex and wakes loop(), which takes one read or a run of
 * neighbouring writes, works without the lock and then reports through each job's `done`. Writes
 * go through runGroup() in a shared transaction, with runAlone() as the fallback. A `done` must
 * not throw, since nothing on the worker would catch it.
 */
#include "storage/database/statement_queue.h"

namespace pos {

StatementQueue::StatementQueue(Open open, WriteCheck writeCheck)
    : open_(std::move(open)), writeCheck_(std::move(writeCheck)) {
    // The thread starts last, once the members that loop() uses are ready.
    worker_ = std::thread([this] { loop(); });
}

StatementQueue::~StatementQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    // Jobs still queued are run before the join returns, so the queue must not be destroyed from
    // one of its own callbacks.
    worker_.join();
}

void StatementQueue::push(Kind kind, Work work, Done done) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(Job{kind, std::move(work), std::move(done)});
    }
    wake_.notify_one();
}

void StatementQueue::drain() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough, as the last group may still be running. Called from a job or
    // its `done`, this would wait for itself forever.
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

SqliteConnection& StatementQueue::connection() {
    if (!connection_) {
        connection_ = open_();
    }
    return *connection_;
}

void StatementQueue::loop() {
    std::vector<Job> group;
    while (true) {
        {
            std::unique_lock lock(mutex_);
            busy_ = false;
            if (queue_.empty()) {
                idle_.notify_all();
            }
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) {
                return;  // stopping, and everything has run
            }
            busy_ = true;
            group.clear();
            group.push_back(std::move(queue_.front()));
            queue_.pop_front();
            // Only neighbours are joined, which keeps the push order: write, write, read, write
            // runs as a pair, the read, then the last write.
            while (group.front().kind == Kind::Write && !queue_.empty() &&
                   queue_.front().kind == Kind::Write) {
                group.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
        }
        try {
            connection();
        } catch (...) {
            // The file could not be opened: the first job reports why, the others try again.
            auto error = std::current_exception();
            group.front().done(error);
            std::lock_guard lock(mutex_);
            // Walking backwards keeps the order: of A, B, C, A has failed, C is put in front and
            // then B, leaving B, C. Each failed opening finishes one job, so stopping still comes
            // to an end.
            for (auto job = group.rbegin(); job != group.rend() - 1; ++job) {
                queue_.push_front(std::move(*job));
            }
            continue;
        }
        if (group.front().kind == Kind::Read) {
            std::exception_ptr error;
            try {
                group.front().work(*connection_);
            } catch (...) {
                error = std::current_exception();
            }
            group.front().done(error);
        } else {
            runGroup(group);
        }
    }
}

void StatementQueue::runGroup(std::vector<Job>& group) {
    auto& db = *connection_;
    std::vector<std::exception_ptr> outcomes(group.size());
    if (auto refused = writeCheck_ ? writeCheck_() : nullptr) {
        for (auto& job : group) {
            job.done(refused);
        }
        return;
    }
    try {
        db.exec("BEGIN IMMEDIATE");
        for (std::size_t i = 0; i < group.size(); ++i) {
            db.exec("SAVEPOINT statement");
            try {
                // The work may run a second time in the replay below, so any effect it has outside
                // the database must bear repeating.
                group[i].work(db);
                db.exec("RELEASE statement");
            } catch (...) {
                if (!db.inTransaction()) {
                    throw;  // SQLite gave up the whole group: replay it below
                }
                outcomes[i] = std::current_exception();
                // ROLLBACK TO undoes the work but leaves the savepoint open; RELEASE removes it
                // before the next job opens its own.
                db.exec("ROLLBACK TO statement; RELEASE statement");
            }
        }
        db.exec("COMMIT");
    } catch (...) {
        db.rollbackIfActive();
        for (std::size_t i = 0; i < group.size(); ++i) {
            // The replay replaces earlier outcomes, because the rollback also took back the jobs
            // that had succeeded.
            outcomes[i] = runAlone(group[i]);
        }
    }
    // Committed to a file that was taken away meanwhile: as good as lost.
    if (auto refused = writeCheck_ ? writeCheck_() : nullptr) {
        for (auto& outcome : outcomes) {
            // A job that failed by itself keeps its own, more exact error.
            if (!outcome) {
                outcome = refused;
            }
        }
    }
    for (std::size_t i = 0; i < group.size(); ++i) {
        group[i].done(outcomes[i]);
    }
}

std::exception_ptr StatementQueue::runAlone(Job& job) {
    auto& db = *connection_;
    try {
        db.exec("BEGIN IMMEDIATE");
        job.work(db);
        db.exec("COMMIT");
        return {};
    } catch (...) {
        db.rollbackIfActive();
        return std::current_exception();
    }
}

}  // namespace pos
