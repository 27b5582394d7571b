// The statement worker on its own: issue order, group commit, and what one failing write may
// and may not take with it.

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "storage/database/database_error.h"
#include "storage/database/statement_queue.h"
#include "support/temp_dir.h"

namespace pos {
namespace {

using Kind = StatementQueue::Kind;

class StatementQueueTest : public ::testing::Test {
  protected:
    std::unique_ptr<StatementQueue> makeQueue(StatementQueue::WriteCheck writeCheck = {}) {
        return std::make_unique<StatementQueue>(
            [this] {
                auto db = std::make_unique<SqliteConnection>(dir / "queue.db");
                db->exec(
                    "PRAGMA journal_mode=WAL; CREATE TABLE IF NOT EXISTS t(id INTEGER PRIMARY "
                    "KEY, v TEXT)");
                sqlite3_commit_hook(
                    db->handle(),
                    [](void* count) {
                        ++*static_cast<int*>(count);
                        return 0;
                    },
                    &commits);
                return db;
            },
            std::move(writeCheck));
    }

    StatementQueue::Work insert(int id) {
        return [id](SqliteConnection& db) {
            auto statement = db.prepare("INSERT INTO t(id, v) VALUES (?, 'x')");
            statement.bind(1, std::int64_t{id});
            statement.run();
        };
    }

    // Records each job's outcome by its position; "" for success.
    StatementQueue::Done outcome(std::size_t index) {
        return [this, index](std::exception_ptr error) {
            std::string text;
            if (error) {
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& e) {
                    text = e.what();
                }
            }
            std::lock_guard lock(mutex);
            if (outcomes.size() <= index) outcomes.resize(index + 1);
            outcomes[index] = text.empty() ? "ok" : text;
        };
    }

    std::vector<std::int64_t> ids() {
        SqliteConnection db(dir / "queue.db");
        auto statement = db.prepare("SELECT id FROM t ORDER BY id");
        std::vector<std::int64_t> found;
        while (statement.step()) found.push_back(statement.column(0).get<std::int64_t>());
        return found;
    }

    // Holds the worker until released, so the jobs pushed meanwhile meet as one group.
    void holdWorker(StatementQueue& queue) {
        queue.push(
            Kind::Read, [gate = gate.get_future().share()](SqliteConnection&) { gate.wait(); },
            [](std::exception_ptr) {});
    }

    test::TempDir dir;
    int commits = 0;
    std::promise<void> gate;
    std::mutex mutex;
    std::vector<std::string> outcomes;
};

TEST_F(StatementQueueTest, QueuedWritesShareOneCommitAndKeepIssueOrder) {
    auto queue = makeQueue();
    holdWorker(*queue);
    std::vector<int> order;
    for (int i = 1; i <= 500; ++i) {
        queue->push(
            Kind::Write,
            [i, &order, work = insert(i)](SqliteConnection& db) {
                work(db);
                order.push_back(i);
            },
            outcome(i - 1));
    }
    int before = commits;
    gate.set_value();
    queue->drain();
    EXPECT_EQ(commits - before, 1);
    ASSERT_EQ(order.size(), 500u);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_EQ(ids().size(), 500u);
}

// The check before a group refuses it whole with nothing run; the check after the commit fails
// the writes that landed meanwhile in a file taken away, so none of them is reported done.
TEST_F(StatementQueueTest, TheWriteCheckRefusesWritesBeforeAndAfterTheirCommit) {
    int checks = 0;  // worker only
    auto queue = makeQueue([&checks]() -> std::exception_ptr {
        ++checks;
        if (checks == 1 || checks == 3) {
            return std::make_exception_ptr(DatabaseError("the file was replaced", 0));
        }
        return nullptr;
    });
    for (int i = 1; i <= 3; ++i) {
        queue->push(Kind::Write, insert(i), outcome(static_cast<std::size_t>(i - 1)));
        queue->drain();
    }
    EXPECT_EQ(outcomes,
              (std::vector<std::string>{"the file was replaced", "the file was replaced", "ok"}));
    EXPECT_EQ(ids(), (std::vector<std::int64_t>{2, 3}));
}

TEST_F(StatementQueueTest, FailingWriteTakesBackOnlyItsOwnEffect) {
    auto queue = makeQueue();
    holdWorker(*queue);
    queue->push(Kind::Write, insert(1), outcome(0));
    // Two statements, the second refused: the first must not stay behind either.
    queue->push(
        Kind::Write,
        [](SqliteConnection& db) {
            db.exec("INSERT INTO t(id, v) VALUES (2, 'half')");
            db.exec("INSERT INTO t(id, v) VALUES (1, 'duplicate')");
        },
        outcome(1));
    queue->push(Kind::Write, insert(3), outcome(2));
    gate.set_value();
    queue->drain();
    EXPECT_EQ(outcomes[0], "ok");
    EXPECT_NE(outcomes[1].find("UNIQUE constraint failed"), std::string::npos) << outcomes[1];
    EXPECT_EQ(outcomes[2], "ok");
    EXPECT_EQ(ids(), (std::vector<std::int64_t>{1, 3}));
}

TEST_F(StatementQueueTest, GroupAbandonedBySqliteIsReplayedOneByOne) {
    auto queue = makeQueue();
    holdWorker(*queue);
    queue->push(Kind::Write, insert(1), outcome(0));
    // What SQLite does on an I/O error or a full disk in the middle of a statement: it rolls the
    // whole transaction back, taking the writes before it along.
    queue->push(
        Kind::Write,
        [](SqliteConnection& db) {
            db.exec("ROLLBACK");
            throw DatabaseError("disk I/O error", SQLITE_IOERR);
        },
        outcome(1));
    queue->push(Kind::Write, insert(3), outcome(2));
    gate.set_value();
    queue->drain();
    EXPECT_EQ(outcomes, (std::vector<std::string>{"ok", "disk I/O error", "ok"}));
    EXPECT_EQ(ids(), (std::vector<std::int64_t>{1, 3}));
}

TEST_F(StatementQueueTest, FailedOpeningFailsOneJobAndTheNextTriesAgain) {
    int attempts = 0;
    StatementQueue queue([&] {
        if (++attempts == 1) throw DatabaseError("unable to open database file", SQLITE_CANTOPEN);
        return std::make_unique<SqliteConnection>(dir / "queue.db");
    });
    queue.push(
        Kind::Read, [](SqliteConnection&) {}, outcome(0));
    queue.push(
        Kind::Write, [](SqliteConnection&) {}, outcome(1));
    queue.push(
        Kind::Write, [](SqliteConnection&) {}, outcome(2));
    queue.drain();
    EXPECT_EQ(outcomes, (std::vector<std::string>{"unable to open database file", "ok", "ok"}));
    EXPECT_EQ(attempts, 2);
}

TEST_F(StatementQueueTest, DestroyingTheQueueRunsWhatIsStillQueued) {
    {
        auto queue = makeQueue();
        holdWorker(*queue);
        for (int i = 1; i <= 50; ++i) queue->push(Kind::Write, insert(i), outcome(i - 1));
        gate.set_value();
    }
    EXPECT_EQ(ids().size(), 50u);
}

}  // namespace
}  // namespace pos
