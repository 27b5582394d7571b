#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "storage/database/sqlite_connection.h"

namespace pos {

// The one worker thread that runs the till's statements, one at a time, in the order they were
// pushed. Consecutive writes waiting in the queue share one transaction (one sync to disk), each
// inside its own savepoint, so a failing write takes back only its own effect; when SQLite has
// to abandon the whole transaction (disk full, I/O error) the writes of the group are run again
// one by one. A job is finished (its `done` called, on the worker) only once its outcome is
// final: for a write, after the commit that made it durable.
class StatementQueue {
  public:
    using Open = std::function<std::unique_ptr<SqliteConnection>()>;
    using Work = std::function<void(SqliteConnection&)>;
    using Done = std::function<void(std::exception_ptr)>;
    // Why writes must not land now; nothing while they may.
    using WriteCheck = std::function<std::exception_ptr()>;

    enum class Kind { Read, Write };

    // `open` runs on the worker before the first job and again after a failed opening, so a
    // job fails with the opening's error and the next one tries again. `writeCheck` runs before
    // each group of writes, which then fails whole without running, and again after its commit,
    // so that no write is reported done unless the check held to the end.
    explicit StatementQueue(Open open, WriteCheck writeCheck = {});
    StatementQueue(const StatementQueue&) = delete;
    StatementQueue& operator=(const StatementQueue&) = delete;
    // Drains the queue, then stops the worker.
    ~StatementQueue();

    void push(Kind kind, Work work, Done done);
    // Blocks until every job pushed so far has run and been committed.
    void drain();

  private:
    struct Job {
        Kind kind;
        Work work;
        Done done;
    };

    void loop();
    void runGroup(std::vector<Job>& group);
    std::exception_ptr runAlone(Job& job);
    SqliteConnection& connection();

    Open open_;
    WriteCheck writeCheck_;
    std::unique_ptr<SqliteConnection> connection_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace pos
