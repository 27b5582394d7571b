/*
 * Turns typed calls into jobs on background statement queues and hands each result back on the
 * main loop as a Task. Writes go through one ordered queue, along with many of the reads, while
 * product records are read on two read-only lanes. A fence makes those lanes wait for the product
 * writes issued before them, so a read sees what its caller has just stored. The outcome of each
 * write also feeds the health state that screens listen to. Cashier PINs are stored as a marker
 * first and replaced by a digest made on a separate worker; a tracker holds back PIN reads until
 * then.
 */
#include "storage/database/my_database.h"

#include <glib.h>

#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <stdexcept>

#include "async/completion_source.h"
#include "async/main_loop.h"
#include "helper/decimal_parse.h"
#include "models/order/order_data.h"
#include "storage/database/database_error.h"
#include "storage/database/database_schema.h"
#include "storage/database/pin_digest.h"
#include "storage/database/pin_digest_worker.h"
#include "storage/database/product_rows.h"
#include "storage/database/record_rows.h"

namespace pos {
namespace {

using Kind = StatementQueue::Kind;

// The failure as the caller sees it: which operation, and what SQLite said.
std::exception_ptr describe(const char* operation, std::exception_ptr error) {
    // An exception_ptr shows its type only when rethrown, so the error is thrown and caught again
    // here to sort it.
    try {
        std::rethrow_exception(error);
    } catch (const DatabaseError& failure) {
        return std::make_exception_ptr(DatabaseError(operation, failure));
    } catch (...) {
        // Other types, such as the std::invalid_argument of getPriceList, keep their own type, so
        // callers can still catch them by it.
        return error;
    }
}

// The unreachable co_return makes this a coroutine. Without it the function would throw straight
// at its caller instead of returning a failed task that can be handed to issue().
Task<void> rethrown(std::exception_ptr error) {
    std::rethrow_exception(error);
    co_return;
}

// Boolean-or-value fields: the server sends false for an empty value; the row keeps "1"/"0".
void storeBooleanAsText(Json& value) {
    // Works in place, so the records of the callers change too, not just the stored row. Null,
    // numbers and text stay as they are.
    if (value.is_boolean()) {
        value = value.get<bool>() ? "1" : "0";
    }
}

// A LIKE pattern that finds the text anywhere. SQLite reads a pattern only up to a NUL, so the
// text is cut there rather than leaving a dangling "%" behind.
std::string containsPattern(std::string_view text) {
    // Without a NUL, find gives npos and the whole text is kept. "caf" becomes "%caf%", and an
    // empty text becomes "%%", which matches every value that is not NULL.
    text = text.substr(0, text.find('\0'));
    std::string pattern;
    pattern.reserve(text.size() + 2);
    pattern.append("%").append(text).append("%");
    return pattern;
}

// The trigram index can narrow a search only when the text has three characters or more.
bool indexHelps(std::string_view text) {
    // Cut at the same place as in containsPattern, so the length judged is that of the text really
    // searched for.
    text = text.substr(0, text.find('\0'));
    std::size_t characters = 0;
    for (unsigned char c : text) {
        // In UTF-8 the bytes after the first of a character have the form 10xxxxxx and are not
        // counted. "né" is three bytes but two characters, so it is searched by scanning.
        if ((c & 0xC0) != 0x80) {
            ++characters;
        }
    }
    return characters >= 3;
}

// The column's value as text, the way SQLite would print it; nothing for NULL.
std::optional<std::string> columnText(const Json& value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    // Text is returned as it stands because dump() would put quotes around it; a number such as 42
    // goes through dump() below and becomes "42".
    if (value.is_string()) {
        return value.get<std::string>();
    }
    return value.dump();
}

// Stored for a PIN the server sent in a form that cannot be a PIN: it matches no typed PIN, so
// that cashier cannot be chosen, rather than being open to anyone.
constexpr const char* kUnusablePin = "unusable-pin";

// Names the operation both in the health report and in the error raised for the same failed
// digest, so the two can be matched.
constexpr const char* kPinDigestWrite = "insertUsers (PIN digest)";

// The PIN to digest: a non-empty text, or a whole number in its decimal form (1234.0 is 1234),
// so it is never kept in the clear either; nothing when the cashier has no PIN (null, absent,
// false, ""); kUnusablePin for anything else.
std::optional<std::string> pinToDigest(const Json& pin) {
    // Of the booleans just false means "no PIN". A true falls through every test below and ends as
    // kUnusablePin, as arrays and objects do.
    if (pin.is_null() || (pin.is_boolean() && !pin.get<bool>()) ||
        (pin.is_string() && pin.get_ref<const std::string&>().empty())) {
        return std::nullopt;
    }
    if (pin.is_string()) {
        return pin.get<std::string>();
    }
    if (pin.is_number_integer() || pin.is_number_unsigned()) {
        return pin.dump();
    }
    if (pin.is_number_float()) {
        const double value = pin.get<double>();
        // Below 1e15 a double holds every whole number exactly and the cast cannot overflow.
        // 1234.0 passes and gives "1234"; 12.5 differs from its floor and, like NaN or a negative
        // number, ends as kUnusablePin.
        if (std::isfinite(value) && value >= 0 && value < 1e15 && value == std::floor(value)) {
            return std::to_string(static_cast<std::int64_t>(value));
        }
    }
    return std::string(kUnusablePin);
}

// A stored row that cannot be read is left out with a warning, so one corrupt row never hides
// the others.
void skippingCorruptRow(const std::string& row, const std::function<void()>& read) {
    // The callbacks build the record before they append it, so a row that throws leaves no
    // half-made entry in the caller's list.
    try {
        read();
    } catch (const std::exception& error) {
        g_warning("%s left out: %s", row.c_str(), error.what());
    }
}

// Each takes the pattern as ?1 and the most rows wanted as ?2 (-1 for all). The indexed forms
// merge the index's matches of each column in id order and stop at the limit, so a common text
// costs what its first matches cost instead of collecting every matching id first.
constexpr const char* kNameOrCode =
    "SELECT * FROM products WHERE display_name LIKE ?1 OR default_code LIKE ?1 ORDER BY id "
    "LIMIT ?2";
// UNION, not UNION ALL: a product matching by both name and code must count once against the
// limit. Otherwise ten matches could shrink to five products when the outer query tests the ids.
constexpr const char* kNameOrCodeIndexed =
    "SELECT * FROM products WHERE id IN (SELECT rowid FROM products_search WHERE display_name "
    "LIKE ?1 UNION SELECT rowid FROM products_search WHERE default_code LIKE ?1 ORDER BY 1 "
    "LIMIT ?2) ORDER BY id";
// Ordered by id: the barcode index must not change the table's natural order.
constexpr const char* kBarcode =
    "SELECT * FROM products WHERE barcode LIKE ?1 ORDER BY id LIMIT ?2";
// A single column is searched, so no id can come twice and the limit needs no UNION to count
// correctly.
constexpr const char* kBarcodeIndexed =
    "SELECT * FROM products WHERE id IN (SELECT rowid FROM products_search WHERE barcode "
    "LIKE ?1 ORDER BY rowid LIMIT ?2) ORDER BY id";

// Rows in id order either way, so the index changes nothing but the speed.
constexpr const char* kCustomerKeyword =
    "SELECT * FROM customers WHERE name LIKE ?1 OR phone LIKE ?1 OR street LIKE ?1 ORDER BY id";
// UNION ALL may give the same id up to three times, but IN just tests membership, so each customer
// still comes once. With no limit to use up, removing the duplicates would be wasted work.
constexpr const char* kCustomerKeywordIndexed =
    "SELECT * FROM customers WHERE id IN (SELECT rowid FROM customers_search WHERE name LIKE ?1 "
    "UNION ALL SELECT rowid FROM customers_search WHERE phone LIKE ?1 UNION ALL SELECT rowid "
    "FROM customers_search WHERE street LIKE ?1) ORDER BY id";

}  // namespace

// The digests not stored yet, by user, and the tasks waiting for them. Shared with the
// statements that store the digests, which may finish after the database is gone.
struct PinDigestTracker {
    // Digests under way for each user. An entry stands just as long as its count is above zero,
    // and pinDigestReady relies on that when it tests for the key alone.
    std::map<std::int64_t, int> pending;
    // A multimap, since several tasks can wait for the PIN of the same user.
    std::multimap<std::int64_t, CompletionSource<void>> waiters;
    std::vector<CompletionSource<void>> allWaiters;
    // The sum of the counts in pending, so that pinDigestsReady has one number to test.
    int total = 0;

    // Each call must be matched by one finished(). A user list stored again before the first
    // digests are in counts a user twice, and the waiters then go on after the second digest.
    void started(std::int64_t user) {
        ++pending[user];
        ++total;
    }

    // insertUsers posts this to the main loop instead of calling it from a worker, because nothing
    // here is guarded by a lock.
    void finished(std::int64_t user) {
        if (--pending[user] == 0) {
            pending.erase(user);
            auto [first, last] = waiters.equal_range(user);
            // The waiters are copied out and erased before the first is completed. Should a
            // completion resume its task at once, that task could register again and change the
            // map while it is being walked.
            std::vector<CompletionSource<void>> ready;
            for (auto waiter = first; waiter != last; ++waiter) {
                ready.push_back(waiter->second);
            }
            waiters.erase(first, last);
            for (auto& waiter : ready) {
                waiter.setValue();
            }
        }
        if (--total == 0) {
            // The exchange leaves an empty list behind for the same reason: a waiter added during
            // the loop lands in the new list, not in the one being walked.
            for (auto& waiter : std::exchange(allWaiters, {})) {
                waiter.setValue();
            }
        }
    }
};

// Product writes issued (main loop) and finished (worker, after their commit). They finish in
// the order issued, so a read that saw `issued` at its own issue waits until `finished` is there.
struct ProductWriteFence {
    // Outside the mutex, because the worker and the lanes do not touch it: a read carries a copy
    // taken when it was issued.
    std::uint64_t issued = 0;
    std::mutex mutex;
    std::condition_variable changed;
    // Guarded by the mutex. It grows by one for each product write that ended, whether stored or
    // failed.
    std::uint64_t finished = 0;

    void finishedOne() {
        {
            std::lock_guard lock(mutex);
            ++finished;
        }
        // Both lanes may be waiting for different counts, so all are woken and each tests its own.
        changed.notify_all();
    }

    // With 7 writes issued when the read was made and 5 finished, the lane blocks until two more
    // end. Writes issued later have higher numbers and do not hold it up.
    void waitFor(std::uint64_t writes) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return finished >= writes; });
    }
};

// The functions given to the queues capture `this`, so the object must stay in place and outlive
// the jobs that the queues run.
MyDatabase::MyDatabase(std::filesystem::path file, std::string setupSql)
    : file_(std::move(file)), setupSql_(std::move(setupSql)) {
    queue_ = std::make_unique<StatementQueue>(
        [this] {
            std::unique_ptr<SqliteConnection> connection;
            try {
                std::filesystem::create_directories(file_.parent_path());
                // SQLite creates a missing file but not the folders above it, hence the
                // directories first.
                connection = std::make_unique<SqliteConnection>(file_);
                // Taken after the open, since a new file has no identity before it. fileReplaced
                // compares every later look at the path with this value.
                openedFile_ = FileIdentity::of(file_);
                prepareDatabase(*connection);
                // Runs on finished tables and before prepared_ is set, so an error in this SQL
                // counts as a failed opening.
                if (!setupSql_.empty()) {
                    connection->exec(setupSql_);
                }
                // Looked up once per opening; customer searches run on this same queue, and
                // nothing here suspends that index later.
                customerSearchIndex_ = hasCustomerSearchIndex(*connection);
                // Set last: the lanes open the file themselves once this is true, and set any
                // earlier they could meet a file without its tables.
                prepared_ = true;
            } catch (const DatabaseError& error) {
                // The SQLite code is passed on because reportWrite judges a failure by it.
                throw DatabaseError("cannot open " + file_.string() + ": " + error.what(),
                                    error.code());
            } catch (const std::filesystem::filesystem_error& error) {
                // Code 0 is not a constraint failure, so reportWrite treats this as an unusable
                // database.
                throw DatabaseError(std::string("cannot open the database: ") + error.what(), 0);
            }
            return connection;
        },
        [this] { return fileReplaced(); });
    // Shared, because jobs still in a queue hold the fence as well.
    fence_ = std::make_shared<ProductWriteFence>();
    // A lane works through its jobs one by one. With lanes of their own, barcode lookups do not
    // have to wait behind a read of the whole catalogue.
    lookups_ = std::make_unique<StatementQueue>([this] { return openProductReader(); });
    longReads_ = std::make_unique<StatementQueue>([this] { return openProductReader(); });
    pinTracker_ = std::make_shared<PinDigestTracker>();
    pinWorker_ = std::make_unique<PinDigestWorker>();
}

// Destroying the unique_ptr members needs complete types, PinDigestWorker among them, and the
// includes above provide them.
MyDatabase::~MyDatabase() = default;

// The writing queue comes first, since jobs on the lanes may be waiting in the fence for writes
// that just this queue can finish. Digests still being made are not covered; pinDigestsReady waits
// for those.
void MyDatabase::drain() {
    queue_->drain();
    lookups_->drain();
    longReads_->drain();
}

// Runs as the opening function of a lane, so the waits in it hold up that lane and not the main
// loop.
std::unique_ptr<SqliteConnection> MyDatabase::openProductReader() {
    if (!prepared_) {
        // The worker makes the file and its tables: wait for it once, failing as it failed.
        std::promise<void> opened;
        auto done = opened.get_future();
        // The job itself does nothing. To run it the worker has to open and prepare the file
        // first, and a failure to do so arrives in the completion.
        queue_->push(
            Kind::Read, [](SqliteConnection&) {},
            [&opened](std::exception_ptr error) {
                error ? opened.set_exception(error) : opened.set_value();
            });
        // Rethrows the worker's failure. It must also block here because the completion refers to
        // `opened` on this stack.
        done.get();
    }
    try {
        // Never a new file at the path, nor another till's file renamed over it: reads see the
        // file the worker writes to.
        if (auto replaced = fileReplaced()) {
            std::rethrow_exception(replaced);
        }
        // The file could vanish between the check above and this open; failing on a missing file
        // keeps an empty database from being made in its place.
        auto connection =
            std::make_unique<SqliteConnection>(file_, SqliteConnection::IfMissing::Fail);
        // Waits up to ten seconds for a lock instead of failing at once, as prepareDatabase sets
        // it for the writing connection.
        sqlite3_busy_timeout(connection->handle(), 10000);
        // Only ever reads: every write goes through the ordered worker.
        connection->exec("PRAGMA query_only=1; PRAGMA temp_store=MEMORY");
        return connection;
    } catch (const DatabaseError& error) {
        throw DatabaseError("cannot open " + file_.string() + ": " + error.what(), error.code());
    }
}

// Long reads copy the check when they are issued, so one set later does not reach reads already
// queued. It runs on the lane's thread, before the first row and again between batches.
void MyDatabase::setLongReadCheckForTesting(std::function<void()> check) {
    longReadCheck_ = std::move(check);
}

// Runs a product read in three steps: the caller's thread notes how many product writes were
// issued so far, the lane waits for them and reads, and the main loop completes the task. The
// result travels in a shared optional because reading and completing are separate callbacks.
template <typename T, typename Run>
Task<T> MyDatabase::productRead(const char* operation, StatementQueue& lane, Run run) {
    CompletionSource<T> source;
    auto result = std::make_shared<std::optional<T>>();
    lane.push(
        Kind::Read,
        [run = std::move(run), result, fence = fence_,
         writes = fence_->issued](SqliteConnection& db) mutable {
            // The lane has a connection of its own, so without this wait a lookup right after
            // insertProducts could miss the rows just issued.
            fence->waitFor(writes);
            result->emplace(run(db));
        },
        [operation, source, result](std::exception_ptr error) {
            // Completed on the main loop, so callers do not resume on the lane's thread. The
            // posted function holds the source and the result but not `this`, and may run after
            // the database is gone.
            postToMainLoop([operation, source, result, error] {
                if (error) {
                    source.setError(describe(operation, error));
                } else {
                    source.setValue(std::move(**result));
                }
            });
        });
    return source.task();
}

// Like productRead, but on the ordered queue, where a job sees the writes queued before it without
// a fence. A write to the products must be marked Table::Products, or the lanes will not wait for
// it.
template <typename T, typename Run>
Task<T> MyDatabase::awaited(const char* operation, Kind kind, Run run, Table table) {
    using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;
    CompletionSource<T> source;
    // An optional cannot hold void, so a job without a result stores a bool instead.
    auto result = std::make_shared<std::optional<Stored>>();
    std::shared_ptr<ProductWriteFence> fence;
    if (table == Table::Products) {
        fence = fence_;
        // Counted before the push, so a product read issued right after this call already waits
        // for the write.
        ++fence->issued;
    }
    queue_->push(
        kind,
        [run = std::move(run), result](SqliteConnection& db) mutable {
            if constexpr (std::is_void_v<T>) {
                run(db);
                result->emplace(true);
            } else {
                result->emplace(run(db));
            }
        },
        [this, kind, operation, source, result, fence](std::exception_ptr error) {
            // A read is not reported: its success would otherwise clear a write failure that still
            // stands.
            if (kind == Kind::Write) {
                reportWrite(error ? describe(operation, error) : nullptr);
            }
            if (fence) {
                // Counted after a failure too. A write left out would keep every later product
                // read waiting for a number that is never reached.
                fence->finishedOne();
            }
            postToMainLoop([operation, source, result, error] {
                if (error) {
                    source.setError(describe(operation, error));
                } else if constexpr (std::is_void_v<T>) {
                    source.setValue();
                } else {
                    source.setValue(std::move(**result));
                }
            });
        });
    return source.task();
}

// For writes whose caller does not wait. A failure shows in the health state and in a failed task
// handed to issue(), not in the task the caller holds. Product writes take their fence number as
// in awaited().
void MyDatabase::issued(const char* operation, Work work, Table table) {
    std::shared_ptr<ProductWriteFence> fence;
    if (table == Table::Products) {
        fence = fence_;
        ++fence->issued;
    }
    queue_->push(Kind::Write, std::move(work), [this, operation, fence](std::exception_ptr error) {
        reportWrite(error ? describe(operation, error) : nullptr);
        if (fence) {
            fence->finishedOne();
        }
        if (error) {
            postToMainLoop([operation, error] { issue(rethrown(describe(operation, error))); });
        }
    });
}

std::exception_ptr MyDatabase::fileReplaced() const {
    // Before the first opening there is nothing to compare, so nothing counts as replaced. A
    // removed file has no identity, which differs from the stored one and so counts like a file
    // renamed over it.
    if (!openedFile_ || FileIdentity::of(file_) == openedFile_) {
        return nullptr;
    }
    return std::make_exception_ptr(DatabaseError(kFileReplaced, 0));
}

Task<void> MyDatabase::checkFile() {
    if (!prepared_) {
        // Nothing opened yet: nothing written can be lost, and a check must not open the file.
        return []() -> Task<void> { co_return; }();
    }
    // Pushed as a read although it reports a write failure: as a write, its own success would
    // clear that failure at once.
    return awaited<void>("file check", Kind::Read, [this](SqliteConnection&) {
        if (auto replaced = fileReplaced()) {
            reportWrite(replaced);
        }
    });
}

// Called from the jobs and completions of queue_, which is why writesFailing_ has no lock. The
// health state belongs to the main loop and is changed just by posting to it.
void MyDatabase::reportWrite(std::exception_ptr error) {
    // A constraint failure neither sets nor clears the failing state. SQLite keeps the primary
    // code in the low byte of an extended one: a unique violation is 2067, and 2067 & 0xff is 19,
    // SQLITE_CONSTRAINT.
    bool unusable = false;
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const DatabaseError& failure) {
            // A row the data refuses says nothing about the file; anything else does.
            unusable = (failure.code() & 0xff) != SQLITE_CONSTRAINT;
            if (unusable && !writesFailing_) {
                // The cashier is shown SQLite's words; which write met them is for the log.
                g_debug("writes fail from %s", failure.what());
            }
        } catch (...) {
        }
    }
    if (unusable) {
        writesFailing_ = true;
        // Posted for each such failure, not just the first, so a changed reason reaches the
        // screens; writeFailed drops one equal to the last.
        postToMainLoop([health = health_, reason = failureReason(file_, error)]() mutable {
            health->writeFailed(std::move(reason));
        });
    } else if (!error && writesFailing_) {
        // Just the first success after a failing spell is posted, so ordinary writes put no extra
        // work on the main loop.
        writesFailing_ = false;
        postToMainLoop([health = health_] { health->writeSucceeded(); });
    }
}

// For whole-table reads: the statement can take no parameters, and nothing stops it before its
// last row.
template <typename Record>
Task<std::vector<Record>> MyDatabase::readAll(const char* operation, std::string sql) {
    return awaited<std::vector<Record>>(operation, Kind::Read,
                                        [sql = std::move(sql)](SqliteConnection& db) {
                                            auto statement = db.prepare(sql);
                                            return readRecords<Record>(statement);
                                        });
}

// An empty job that ends once the worker has opened and prepared the file, so awaiting it tells
// whether the opening worked.
Task<void> MyDatabase::database() {
    return awaited<void>("database", Kind::Read, [](SqliteConnection&) {});
}

Task<void> MyDatabase::checkHealth() {
    // Run as a write, so its completion goes through reportWrite: a check that works again also
    // ends a failing spell on the screens.
    auto checking = awaited<void>("write check", Kind::Write, [](SqliteConnection& db) {
        // The version written back as it is: a real page write, whatever the file holds.
        auto version = db.prepare("PRAGMA user_version");
        version.step();
        const auto current = version.column(0).get<std::int64_t>();
        db.exec("PRAGMA user_version=" + std::to_string(current));
    });
    // Copied before the await, so nothing after it needs the object itself.
    const std::filesystem::path file = file_;
    std::optional<DatabaseError> failure;
    try {
        co_await checking;
    } catch (const DatabaseError& error) {
        // Reworded with the database's path for the reader and kept with its SQLite code. Failures
        // of other types leave the coroutine unchanged.
        failure.emplace(failureReason(file, error), error.code());
    }
    if (failure) {
        throw *failure;
    }
}

// Run as a read, so switching writes back on does not report a success; the failing state ends
// with the first write that works.
Task<void> MyDatabase::refuseWritesForTesting(bool refuse) {
    return awaited<void>("refuseWritesForTesting", Kind::Read, [refuse](SqliteConnection& db) {
        db.exec(refuse ? "PRAGMA query_only=1" : "PRAGMA query_only=0");
    });
}

// Reads

namespace {

// Unwraps shared records for the callers that want them by value.
std::vector<Product> unwrapped(MyDatabase::SharedProducts& records) {
    // Moves the products out of their shared records, so it may be given just records that nobody
    // else holds, such as those read fresh from the table.
    std::vector<Product> products;
    products.reserve(records.size());
    for (const auto& record : records) {
        products.push_back(std::move(*record));
    }
    return products;
}

Task<std::vector<Product>> unshared(Task<MyDatabase::SharedProducts> reading) {
    MyDatabase::SharedProducts records = co_await reading;
    co_return unwrapped(records);
}

// Reads every row of a product statement, checking between rows whether it is still wanted.
MyDatabase::SharedProducts readProductRows(SqliteStatement& statement,
                                           const MyDatabase::SearchCancel& cancel,
                                           const std::function<void()>& check) {
    // An empty cancel pointer means the read cannot be cancelled. Relaxed order is enough, since
    // the flag guards no other data and seeing it one batch late costs just time.
    auto wanted = [&] {
        if (check) {
            check();
        }
        return !cancel || !cancel->load(std::memory_order_relaxed);
    };
    MyDatabase::SharedProducts records;
    // Tested before the first row, so a search overtaken while it waited in its lane costs almost
    // nothing.
    if (!wanted()) {
        throw SearchCancelled();
    }
    const ProductRowReader reader(statement);
    while (statement.step()) {
        // True at 255, 511 and 767 records, so once in every 256 rows; testing at each row would
        // slow the common case.
        if (records.size() % 256 == 255 && !wanted()) {
            throw SearchCancelled();
        }
        records.push_back(std::make_shared<Product>(reader.read(statement)));
    }
    return records;
}

}  // namespace

Task<std::vector<Product>> MyDatabase::getProducts() {
    return unshared(getProductRecords());
}

// A cancelled read fails with SearchCancelled here, while a cancelled search in searchProducts
// gives an empty list.
Task<MyDatabase::SharedProducts> MyDatabase::getProductRecords(SearchCancel cancel) {
    return productRead<SharedProducts>(
        "getProducts", *longReads_,
        [cancel = std::move(cancel), check = longReadCheck_](SqliteConnection& db) {
            auto statement = db.prepare("SELECT * FROM products");
            return readProductRows(statement, cancel, check);
        });
}

Task<Product> MyDatabase::getProductFromBarcode(std::string barcode) {
    return productRead<Product>(
        "getProductFromBarcode", *lookups_, [barcode = std::move(barcode)](SqliteConnection& db) {
            // Equality rather than LIKE, so the barcode index can serve it. When several products
            // share a barcode, the first row found is returned.
            auto statement = db.prepare("SELECT * FROM products WHERE barcode = ?");
            statement.bind(1, std::string_view(barcode));
            if (!statement.step()) {
                throw NotFoundError("no product has the barcode \"" + barcode + "\"");
            }
            return ProductRowReader(statement).read(statement);
        });
}

Task<std::vector<Product>> MyDatabase::getProductsQueryDefaultCode(
    std::string text, std::optional<std::size_t> limit) {
    // The empty last argument means no cancel flag, so this search runs to its end.
    return unshared(searchProducts("getProductsQueryDefaultCode", ProductSearch::NameOrCode,
                                   std::move(text), limit, {}));
}

Task<std::vector<Product>> MyDatabase::getProductsQueryBarCode(std::string text,
                                                               std::optional<std::size_t> limit) {
    // Goes to searchProducts directly: searchEveryMatch may return the catalogue's own records,
    // and unshared would empty them by moving the products out.
    return unshared(searchProducts("getProductsQueryBarCode", ProductSearch::Barcode,
                                   std::move(text), limit, {}));
}

Task<MyDatabase::SharedProducts> MyDatabase::searchProductRecords(ProductSearch by,
                                                                  std::string text,
                                                                  std::optional<std::size_t> limit,
                                                                  SearchCancel cancel) {
    const char* operation =
        by == ProductSearch::Barcode ? "getProductsQueryBarCode" : "getProductsQueryDefaultCode";
    // Without a limit the answer can be a large part of the catalogue, so reusing records already
    // in memory is tried first. A limited search reads its few rows straight away.
    if (!limit) {
        return searchEveryMatch(operation, by, std::move(text), std::move(cancel));
    }
    return searchProducts(operation, by, std::move(text), limit, std::move(cancel));
}

namespace {

// The records of these ids (ascending) from a catalogue in id order; nothing unless it holds
// every one of them.
std::optional<MyDatabase::SharedProducts> fromCatalogue(const std::vector<std::int64_t>& ids,
                                                        const MyDatabase::Catalogue& catalogue) {
    // Walks two ascending lists side by side. For ids 3 and 7 and a catalogue of 1, 3, 5, 7 it
    // skips 1, takes 3, skips 5 and takes 7, without going back. Either list out of order would
    // end in nullopt.
    MyDatabase::SharedProducts records;
    records.reserve(ids.size());
    auto next = catalogue.begin();
    for (const std::int64_t id : ids) {
        // A record without an id counts as the smallest number, so it is passed over instead of
        // ending the walk.
        while (next != catalogue.end() && (*next)->id.value_or(INT64_MIN) < id) {
            ++next;
        }
        // The table has a product this catalogue lacks. A partial answer would hide it, so the
        // caller reads the rows themselves.
        if (next == catalogue.end() || (*next)->id != id) {
            return std::nullopt;
        }
        // Copies the pointer, not the product, so the search result and the catalogue share one
        // record.
        records.push_back(*next++);
    }
    return records;
}

}  // namespace

// Reads the ids of all matches and takes their products from the shared catalogue. If no catalogue
// is held or it lacks one of them, a full search follows.
Task<MyDatabase::SharedProducts> MyDatabase::searchEveryMatch(const char* operation,
                                                              ProductSearch by, std::string text,
                                                              SearchCancel cancel) {
    const bool barcode = by == ProductSearch::Barcode;
    const char* scanSql = barcode ? kBarcode : kNameOrCode;
    const char* indexedSql = barcode ? kBarcodeIndexed : kNameOrCodeIndexed;
    // Read as ids only while a catalogue is shared.
    if (!catalogue_.expired()) {
        // The text is used but not moved here, because the full search at the end may still need
        // it.
        auto reading = productRead<std::vector<std::int64_t>>(
            operation, *longReads_,
            [scanSql, indexedSql, helps = indexHelps(text), pattern = containsPattern(text), cancel,
             check = longReadCheck_](SqliteConnection& db) {
                // The same statements reading only the id: "SELECT * FROM" becomes
                // "SELECT id FROM".
                const std::string_view sql =
                    helps && productSearchIndexLive(db) ? indexedSql : scanSql;
                // Cuts the first eight characters, so each product statement above must begin with
                // exactly "SELECT *".
                auto statement =
                    db.prepare("SELECT id" + std::string(sql.substr(std::strlen("SELECT *"))));
                statement.bind(1, std::string_view(pattern));
                // SQLite takes a negative limit as no limit.
                statement.bind(2, std::int64_t{-1});
                std::vector<std::int64_t> ids;
                auto wanted = [&] {
                    if (check) {
                        check();
                    }
                    return !cancel || !cancel->load(std::memory_order_relaxed);
                };
                if (!wanted()) {
                    return ids;
                }
                while (statement.step()) {
                    // Ids cost less to read than whole products, so the flag is tested once in
                    // 1024 rows, not in 256 as in readProductRows.
                    if (ids.size() % 1024 == 1023 && !wanted()) {
                        return std::vector<std::int64_t>{};
                    }
                    ids.push_back(statement.columnInteger(0));
                }
                return ids;
            });
        const std::vector<std::int64_t> ids = co_await reading;
        // The id list may be empty because the read was cut short, or complete because the flag
        // came after its last row. Either way the caller gets an empty list and no second search
        // starts.
        if (cancel && cancel->load()) {
            co_return SharedProducts{};
        }
        // The catalogue may have been dropped during the await. The lock keeps it alive while its
        // records are copied.
        if (auto catalogue = catalogue_.lock()) {
            if (auto shared = fromCatalogue(ids, *catalogue)) {
                co_return std::move(*shared);
            }
        }
    }
    auto records = searchProducts(operation, by, std::move(text), std::nullopt, cancel);
    co_return co_await records;
}

// Reads whole rows. The lane is chosen at once from the limit, but whether to use the index is
// decided inside the job, since a download may suspend it between issue and run.
Task<MyDatabase::SharedProducts> MyDatabase::searchProducts(const char* operation, ProductSearch by,
                                                            std::string text,
                                                            std::optional<std::size_t> limit,
                                                            SearchCancel cancel) {
    const bool barcode = by == ProductSearch::Barcode;
    // The first matches are a lookup; every match is a long read.
    return productRead<SharedProducts>(
        operation, limit ? *lookups_ : *longReads_,
        [scanSql = barcode ? kBarcode : kNameOrCode,
         indexedSql = barcode ? kBarcodeIndexed : kNameOrCodeIndexed, limit,
         helps = indexHelps(text), pattern = containsPattern(text), cancel = std::move(cancel),
         check = limit ? std::function<void()>() : longReadCheck_](SqliteConnection& db) {
            // While a download stores products the index is suspended: scan instead.
            auto statement = db.prepare(helps && productSearchIndexLive(db) ? indexedSql : scanSql);
            statement.bind(1, std::string_view(pattern));
            statement.bind(2, limit ? static_cast<std::int64_t>(*limit) : std::int64_t{-1});
            // To the caller a cancelled search is not an error but a search without products, so
            // the partial list is dropped here.
            try {
                return readProductRows(statement, cancel, check);
            } catch (const SearchCancelled&) {
                return SharedProducts{};
            }
        });
}

// The cart table has the same columns as products, so its rows read as products. On the ordered
// queue they include the cart writes issued before.
Task<std::vector<Product>> MyDatabase::getCartProducts() {
    return readAll<Product>("getCartProducts", "SELECT * FROM cart");
}

Task<std::optional<CartShop>> MyDatabase::getCartShop() {
    return awaited<std::optional<CartShop>>(
        "getCartShop", Kind::Read, [](SqliteConnection& db) -> std::optional<CartShop> {
            // No order or limit is needed: the table's CHECK (id = 1) allows one row at most.
            auto statement = db.prepare("SELECT shop_id, shop_name FROM cart_shop");
            if (!statement.step()) {
                return std::nullopt;
            }
            return CartShop{.id = statement.columnInteger(0),
                            .name = std::string(statement.columnText(1))};
        });
}

Task<std::vector<Customer>> MyDatabase::getCustomers() {
    return readAll<Customer>("getCustomers", "SELECT * FROM customers");
}

// Runs on the ordered queue, not on a lane, so a long search delays the writes behind it; that
// makes the cancel flag matter more here.
Task<std::vector<Customer>> MyDatabase::getCustomersByKeword(std::string text,
                                                             SearchCancel cancel) {
    return awaited<std::vector<Customer>>(
        "getCustomersByKeword", Kind::Read,
        [this, cancel = std::move(cancel), helps = indexHelps(text),
         pattern = containsPattern(text)](SqliteConnection& db) {
            std::vector<Customer> customers;
            auto wanted = [&] { return !cancel || !cancel->load(std::memory_order_relaxed); };
            if (!wanted()) {
                return customers;
            }
            // Both conditions must hold: the index exists in this file, and the text has the three
            // characters a trigram needs. With "an" the table is scanned.
            auto statement = db.prepare(customerSearchIndex_ && helps ? kCustomerKeywordIndexed
                                                                      : kCustomerKeyword);
            statement.bind(1, std::string_view(pattern));
            std::size_t rows = 0;
            try {
                forEachRow(statement, [&](const Json& row) {
                    // A newer keystroke wants the worker: stop reading rows nobody will see.
                    if (++rows % 512 == 0 && !wanted()) {
                        throw SearchCancelled();
                    }
                    customers.push_back(Customer::fromJson(row));
                });
            } catch (const SearchCancelled&) {
                // The rows read so far would look like a complete answer, so they are dropped.
                customers.clear();
            }
            return customers;
        });
}

Task<std::vector<Category>> MyDatabase::getCategories() {
    return readAll<Category>("getCategories", "SELECT * FROM category");
}

Task<std::vector<PriceListItem>> MyDatabase::getPriceList() {
    return awaited<std::vector<PriceListItem>>(
        "getPriceList", Kind::Read, [](SqliteConnection& db) {
            auto statement = db.prepare("SELECT id, name, data FROM pricelist");
            std::vector<PriceListItem> items;
            forEachRow(statement, [&](const Json& row) {
                std::string idText = columnText(row["id"]).value_or("0");
                auto id = parseWhole(idText);
                // Tested outside skippingCorruptRow, so an unreadable id fails the whole read,
                // while unreadable data below leaves out just its own price list.
                if (!id) {
                    throw std::invalid_argument("price list id is not a whole number: " + idText);
                }
                skippingCorruptRow("price list " + idText, [&] {
                    Json item = Json::object();
                    item["id"] = *id;
                    item["name"] = columnText(row["name"]).value_or("");
                    // insertPriceListItem stores the data as JSON text, so it has to be parsed
                    // back before the item is built.
                    item["data"] =
                        parseStoredJson(columnText(row["data"]).value_or(""), "price list");
                    items.push_back(PriceListItem::fromJson(item));
                });
            });
            return items;
        });
}

Task<std::vector<Payment>> MyDatabase::getPaymentMethods() {
    return readAll<Payment>("getPaymentMethods", "SELECT * FROM payment_methods");
}

// As insertUsers stores it, the PIN column holds a digest, a marker still waiting for one,
// kUnusablePin or null, not the PIN itself.
Task<std::vector<User>> MyDatabase::getUsers() {
    return readAll<User>("getUsers", "SELECT * FROM users");
}

Task<std::vector<Country>> MyDatabase::getCountries() {
    return readAll<Country>("getCountries", "SELECT * FROM country");
}

namespace {
// An order row whose own columns do not read (a text stamp, a number for a name) is left out
// like one whose content does not.
std::vector<OrderData> readOrderRows(SqliteStatement& statement) {
    std::vector<OrderData> rows;
    forEachRow(statement, [&](const Json& row) {
        // The name identifies the row in the warning, so every statement passed in must select
        // that column.
        skippingCorruptRow("order " + columnText(row["name"]).value_or(""),
                           [&] { rows.push_back(OrderData::fromJson(row)); });
    });
    return rows;
}

std::vector<OrderModel> readOrders(SqliteStatement& statement) {
    std::vector<OrderModel> orders;
    // An order can drop out at two points: readOrderRows leaves out rows whose columns do not
    // read, and this loop those whose content does not parse.
    for (const auto& row : readOrderRows(statement)) {
        skippingCorruptRow("order " + row.name.value_or(""), [&] {
            orders.push_back(
                OrderModel::fromJson(parseStoredJson(row.content.value_or(""), "order")));
        });
    }
    return orders;
}
}  // namespace

Task<std::vector<OrderModel>> MyDatabase::getOrders() {
    return awaited<std::vector<OrderModel>>("getOrders", Kind::Read, [](SqliteConnection& db) {
        auto statement = db.prepare("SELECT * FROM orders");
        return readOrders(statement);
    });
}

Task<std::vector<OrderModel>> MyDatabase::getOrdersByDate(std::int64_t from, std::int64_t to) {
    return awaited<std::vector<OrderModel>>(
        "getOrdersByDate", Kind::Read, [from, to](SqliteConnection& db) {
            // Both ends belong to the range, unlike in getOrderStamps, which leaves out its upper
            // end.
            auto statement =
                db.prepare("SELECT * FROM orders WHERE creation_date >= ? AND creation_date <= ?");
            statement.bind(1, from);
            statement.bind(2, to);
            return readOrders(statement);
        });
}

namespace {
// Leaves out the content column, which holds the whole order as JSON, so lists can be filled
// without loading and parsing each order.
constexpr const char* kOrderRowColumns = "SELECT id, name, creation_date, status FROM orders";
}  // namespace

Task<std::vector<OrderData>> MyDatabase::getOrderRows() {
    return awaited<std::vector<OrderData>>("getOrderRows", Kind::Read, [](SqliteConnection& db) {
        auto statement = db.prepare(std::string(kOrderRowColumns) + " ORDER BY id");
        return readOrderRows(statement);
    });
}

Task<std::vector<OrderData>> MyDatabase::getOrderRowsByDate(std::int64_t from, std::int64_t to) {
    return awaited<std::vector<OrderData>>(
        "getOrderRowsByDate", Kind::Read, [from, to](SqliteConnection& db) {
            auto statement = db.prepare(std::string(kOrderRowColumns) +
                                        " WHERE creation_date >= ? AND creation_date <= ? "
                                        "ORDER BY id");
            statement.bind(1, from);
            statement.bind(2, to);
            return readOrderRows(statement);
        });
}

Task<std::optional<OrderModel>> MyDatabase::getOrder(std::string name) {
    return awaited<std::optional<OrderModel>>(
        "getOrder", Kind::Read,
        [name = std::move(name)](SqliteConnection& db) -> std::optional<OrderModel> {
            // Names are not unique in this table; the order by id makes the oldest row win each
            // time.
            auto statement = db.prepare("SELECT content FROM orders WHERE name = ? ORDER BY id");
            statement.bind(1, std::string_view(name));
            if (!statement.step()) {
                return std::nullopt;
            }
            // Content that does not parse fails the call here instead of being skipped, since the
            // caller asked for this one order.
            return OrderModel::fromJson(
                parseStoredJson(columnText(statement.column(0)).value_or(""), "order " + name));
        });
}

Task<std::optional<MyDatabase::OrderToResend>> MyDatabase::getOrderToResend(std::string name) {
    return awaited<std::optional<OrderToResend>>(
        "getOrderToResend", Kind::Read,
        [name = std::move(name)](SqliteConnection& db) -> std::optional<OrderToResend> {
            // The LEFT JOIN keeps an order that has no stored request; its third column is then
            // NULL and the request comes back as nothing.
            auto statement = db.prepare(
                "SELECT o.status, o.content, r.body FROM orders o LEFT JOIN order_requests r "
                "ON r.name = o.name WHERE o.name = ? ORDER BY o.id");
            statement.bind(1, std::string_view(name));
            if (!statement.step()) {
                return std::nullopt;
            }
            return OrderToResend{columnText(statement.column(0)).value_or(""),
                                 columnText(statement.column(1)).value_or(""),
                                 columnText(statement.column(2))};
        });
}

Task<std::vector<std::string>> MyDatabase::getUnsyncOrderNames() {
    return awaited<std::vector<std::string>>(
        "getUnsyncOrderNames", Kind::Read, [](SqliteConnection& db) {
            // Oldest first, with the id deciding between equal stamps. Rows without a name are
            // left out, because the other calls find an order by its name.
            auto statement = db.prepare(
                "SELECT name FROM orders WHERE status = 'unsync' AND name IS NOT NULL "
                "ORDER BY creation_date, id");
            std::vector<std::string> names;
            while (statement.step()) {
                names.push_back(columnText(statement.column(0)).value_or(""));
            }
            return names;
        });
}

Task<std::int64_t> MyDatabase::countUnsyncOrders() {
    return awaited<std::int64_t>("countUnsyncOrders", Kind::Read, [](SqliteConnection& db) {
        auto statement = db.prepare("SELECT COUNT(*) FROM orders WHERE status = 'unsync'");
        // COUNT gives one row even for an empty table, so the result of step() needs no test.
        statement.step();
        return statement.column(0).get<std::int64_t>();
    });
}

Task<bool> MyDatabase::hasProducts() {
    return awaited<bool>("hasProducts", Kind::Read, [](SqliteConnection& db) {
        // EXISTS stops at the first product, so the answer costs the same however large the
        // catalogue is.
        auto statement = db.prepare("SELECT EXISTS(SELECT 1 FROM products)");
        statement.step();
        return statement.column(0).get<std::int64_t>() != 0;
    });
}

Task<std::vector<StoredHoldCart>> MyDatabase::getHoldCarts() {
    return awaited<std::vector<StoredHoldCart>>(
        "getHoldCarts", Kind::Read, [](SqliteConnection& db) {
            auto statement = db.prepare("SELECT id, holdModelList FROM hold_cart");
            std::vector<StoredHoldCart> carts;
            forEachRow(statement, [&](const Json& row) {
                const std::int64_t id = row["id"].get<std::int64_t>();
                skippingCorruptRow("held cart " + std::to_string(id), [&] {
                    // The row id travels with the cart because removeCartHold and swapCart delete
                    // by it.
                    carts.push_back(StoredHoldCart{
                        id, HoldCartModel::fromJson(parseStoredJson(
                                columnText(row["holdModelList"]).value_or(""), "held cart"))});
                });
            });
            return carts;
        });
}

Task<std::vector<std::int64_t>> MyDatabase::getOrderStamps(std::int64_t from, std::int64_t to) {
    return awaited<std::vector<std::int64_t>>(
        "getOrderStamps", Kind::Read, [from, to](SqliteConnection& db) {
            // The upper end is left out: from 100 to 200 takes 100 but not 200, so ranges laid end
            // to end do not give the same stamp twice. DISTINCT merges orders with equal stamps.
            auto statement = db.prepare(
                "SELECT DISTINCT creation_date FROM orders WHERE creation_date >= ? AND "
                "creation_date < ? ORDER BY creation_date");
            statement.bind(1, from);
            statement.bind(2, to);
            std::vector<std::int64_t> stamps;
            while (statement.step()) {
                stamps.push_back(statement.column(0).get<std::int64_t>());
            }
            return stamps;
        });
}

Task<std::optional<std::int64_t>> MyDatabase::getCatalogueDownloadOffset() {
    return awaited<std::optional<std::int64_t>>(
        "getCatalogueDownloadOffset", Kind::Read,
        [](SqliteConnection& db) -> std::optional<std::int64_t> {
            auto statement = db.prepare("SELECT next_offset FROM catalogue_download");
            // No row means that no unfinished download is recorded.
            if (!statement.step()) {
                return std::nullopt;
            }
            return statement.column(0).get<std::int64_t>();
        });
}

// Writes

Task<void> MyDatabase::setCatalogueDownloadOffset(std::optional<std::int64_t> nextOffset) {
    // The task ends once the write is queued, not once it is stored. Issued after a product page,
    // the offset is also stored after it, because both go through the same queue.
    issued("setCatalogueDownloadOffset", [nextOffset](SqliteConnection& db) {
        // No offset removes the row, after which getCatalogueDownloadOffset gives nothing.
        // Otherwise the fixed id 1 makes each offset replace the last.
        if (!nextOffset) {
            db.exec("DELETE FROM catalogue_download");
            return;
        }
        auto statement =
            db.prepare("INSERT OR REPLACE INTO catalogue_download(id, next_offset) VALUES (1, ?)");
        statement.bind(1, *nextOffset);
        statement.step();
    });
    co_return;
}

Task<void> MyDatabase::insertProducts(std::vector<Product>& products) {
    for (auto& product : products) {
        storeBooleanAsText(product.toWeight);
        storeBooleanAsText(product.posCategId);
        // Each product is a job of its own with its own fence number, so one row that fails does
        // not take the others with it.
        issued(
            "insertProducts",
            [row = product.toJson()](SqliteConnection& db) {
                insertRow(db, "INSERT OR REPLACE", "products", row);
            },
            Table::Products);
    }
    co_return;
}

Task<void> MyDatabase::insertProductPage(std::vector<Product>& products, bool replaceStored) {
    std::vector<Json> rows;
    rows.reserve(products.size());
    for (auto& product : products) {
        storeBooleanAsText(product.toWeight);
        storeBooleanAsText(product.posCategId);
        rows.push_back(product.toJson());
    }
    // The whole page is one job and one fence number, so it is stored entire or not at all, unlike
    // the single rows of insertProducts.
    issued(
        "insertProductPage",
        [rows = std::move(rows), replaceStored](SqliteConnection& db) {
            // Must come before the delete and the inserts, or the triggers would update the index
            // for each row. The index stays suspended after this job, so finishProductBulkLoad has
            // to follow the last page.
            suspendProductSearchIndex(db);
            // Meant for the first page of a load, since on a later one it would wipe the pages
            // before it. Deleting in the same job as the inserts keeps readers from seeing an
            // empty catalogue in between.
            if (replaceStored) {
                db.exec("DELETE FROM products");
            }
            for (const auto& row : rows) {
                insertRow(db, "INSERT OR REPLACE", "products", row);
            }
        },
        Table::Products);
    co_return;
}

Task<void> MyDatabase::finishProductBulkLoad() {
    issued("finishProductBulkLoad", [](SqliteConnection& db) {
        // A file that has no index is left alone and a live index is not built again, so a second
        // call does no harm. The product rows do not change, so no fence number is needed.
        if (hasProductSearchIndex(db) && !productSearchIndexLive(db)) {
            rebuildProductSearchIndex(db);
        }
    });
    co_return;
}

Task<void> MyDatabase::deleteProduct() {
    // Empties the whole table, not one product. The caller waits for it and learns of a failure.
    return awaited<void>(
        "deleteProduct", Kind::Write, [](SqliteConnection& db) { db.exec("DELETE FROM products"); },
        Table::Products);
}

Task<void> MyDatabase::insertCartProduct(Product& product) {
    storeBooleanAsText(product.toWeight);
    storeBooleanAsText(product.posCategId);
    // REPLACE goes by the id: storing a product already in the cart overwrites its line instead of
    // adding a second one.
    issued("insertCartProduct", [row = product.toJson()](SqliteConnection& db) {
        insertRow(db, "INSERT OR REPLACE", "cart", row);
    });
    co_return;
}

Task<void> MyDatabase::updateCartProduct(const Product& product) {
    // An UPDATE, so a product that is not in the cart is not added by this call.
    return awaited<void>("updateCartProduct", Kind::Write,
                         [row = product.toJson()](SqliteConnection& db) {
                             updateRow(db, "UPDATE OR REPLACE", "cart", row, row.at("id"));
                         });
}

Task<void> MyDatabase::deleteCartProduct(std::int64_t id) {
    return awaited<void>("deleteCartProduct", Kind::Write, [id](SqliteConnection& db) {
        auto statement = db.prepare("DELETE FROM cart WHERE id = ?");
        statement.bind(1, id);
        statement.run();
    });
}

Task<void> MyDatabase::deleteCartTable() {
    // Removes the rows but keeps the table; the shop kept in cart_shop stays as well.
    return awaited<void>("deleteCartTable", Kind::Write,
                         [](SqliteConnection& db) { db.exec("DELETE FROM cart"); });
}

Task<void> MyDatabase::setCartShop(CartShop shop) {
    // The fixed id 1 keeps a single row, so a new shop overwrites the one before.
    issued("setCartShop", [shop = std::move(shop)](SqliteConnection& db) {
        auto statement =
            db.prepare("INSERT OR REPLACE INTO cart_shop(id, shop_id, shop_name) VALUES (1, ?, ?)");
        statement.bind(1, shop.id);
        statement.bind(2, std::string_view(shop.name));
        statement.run();
    });
    co_return;
}

Task<void> MyDatabase::insertCustomers(std::vector<Customer>& customers) {
    for (auto& customer : customers) {
        // Fills in just a missing status; one already set is stored as given. insertCustomer sets
        // no default at all.
        if (!customer.syncStatus) {
            customer.syncStatus = "synced";
        }
        storeBooleanAsText(customer.stateId);
        storeBooleanAsText(customer.propertyAccountPositionId);
        issued("insertCustomers", [row = customer.toJson()](SqliteConnection& db) {
            insertRow(db, "INSERT OR REPLACE", "customers", row);
        });
    }
    co_return;
}

Task<void> MyDatabase::insertCustomer(Customer& customer) {
    storeBooleanAsText(customer.stateId);
    storeBooleanAsText(customer.propertyAccountPositionId);
    issued("insertCustomer", [row = customer.toJson()](SqliteConnection& db) {
        insertRow(db, "INSERT OR REPLACE", "customers", row);
    });
    co_return;
}

Task<void> MyDatabase::updateCustomer(const Customer& customer) {
    // Without a row of this id nothing changes and no error is raised.
    issued("updateCustomer", [row = customer.toJson()](SqliteConnection& db) {
        updateRow(db, "UPDATE", "customers", row, row.at("id"));
    });
    co_return;
}

Task<void> MyDatabase::insertCategories(std::vector<Category>& categories) {
    for (auto& category : categories) {
        storeBooleanAsText(category.parentId);
        issued("insertCategories", [row = category.toJson()](SqliteConnection& db) {
            insertRow(db, "INSERT OR REPLACE", "category", row);
        });
    }
    co_return;
}

Task<void> MyDatabase::insertPriceList(const std::vector<PriceListItem>& items) {
    for (const auto& item : items) {
        // Each price list gets a task of its own that is not awaited here, so one that fails does
        // not hold back the rest.
        issue(insertPriceListItem(item));
    }
    co_return;
}

// The item is read in full before the await. insertPriceList does not wait for this task, so the
// reference may no longer be valid afterwards.
Task<std::int64_t> MyDatabase::insertPriceListItem(const PriceListItem& item) {
    Json row = Json::object();
    Json json = item.toJson();
    row["id"] = json["id"];
    row["name"] = json["name"];
    // A list without data is stored as "[]", so that reading it back finds an empty array rather
    // than a null.
    row["data"] = dumpJson(json["data"].is_null() ? Json::array() : json["data"]);
    // Awaited by name: g++ 12 frees temporaries of a co_await expression twice.
    auto pending = awaited<std::int64_t>("insertPriceListItem", Kind::Write,
                                         [row = std::move(row)](SqliteConnection& db) {
                                             insertRow(db, "INSERT OR REPLACE", "pricelist", row);
                                             // Read inside the job, before another insert on the
                                             // same connection can change it.
                                             return db.lastInsertRowid();
                                         });
    std::int64_t rowId = co_await pending;
    g_debug("PriceListInserted %lld", static_cast<long long>(rowId));
    co_return rowId;
}

Task<void> MyDatabase::insertPayments(const std::vector<Payment>& payments) {
    for (const auto& payment : payments) {
        issued("insertPayments", [row = payment.toJson()](SqliteConnection& db) {
            insertRow(db, "INSERT OR REPLACE", "payment_methods", row);
        });
    }
    co_return;
}

Task<void> MyDatabase::insertUsers(const std::vector<User>& users) {
    // The session's list is the whole list: a cashier of another shop or of an earlier session
    // must not stay choosable here.
    std::string keep;
    // Builds a list such as "3,7". It holds nothing but whole numbers and commas, so it can go
    // into the SQL text directly.
    for (const auto& user : users) {
        if (user.id) {
            keep += keep.empty() ? "" : ",";
            keep += std::to_string(*user.id);
        }
    }
    // Queued before the inserts below. With an empty list the condition becomes NOT IN (), which
    // SQLite accepts and which holds for every row, so all users are deleted.
    issued("insertUsers", [keep = std::move(keep)](SqliteConnection& db) {
        db.exec("DELETE FROM users WHERE id NOT IN (" + keep + ")");
    });
    for (const auto& user : users) {
        Json row = user.toJson();
        // Taken before the row's PIN field is overwritten; every branch below puts something else
        // in its place, so the PIN does not reach the table.
        auto pin = pinToDigest(row["pos_security_pin"]);
        if (pin == kUnusablePin) {
            // Logs just the JSON type of the value, such as "array", and not the value.
            g_message(
                "cashier %lld: the server's PIN %s cannot be a PIN; the cashier cannot be "
                "chosen",
                static_cast<long long>(user.id.value_or(0)), row["pos_security_pin"].type_name());
            row["pos_security_pin"] = kUnusablePin;
            issued("insertUsers", [row = std::move(row)](SqliteConnection& db) {
                insertRow(db, "INSERT OR REPLACE", "users", row);
            });
            continue;
        }
        // Null in the column stands for a cashier without a PIN.
        if (!pin) {
            row["pos_security_pin"] = nullptr;
            issued("insertUsers", [row = std::move(row)](SqliteConnection& db) {
                insertRow(db, "INSERT OR REPLACE", "users", row);
            });
            continue;
        }
        // The marker is this row's alone: a digest lands only where its own marker still
        // stands, never over a row stored again meanwhile.
        std::string marker = pendingPinMarker();
        row["pos_security_pin"] = marker;
        // Queued before the digest is asked for, so the row with its marker is in the table by the
        // time the update looks for it.
        issued("insertUsers", [row = std::move(row)](SqliteConnection& db) {
            insertRow(db, "INSERT OR REPLACE", "users", row);
        });
        const std::int64_t userId = user.id.value_or(0);
        // Counted before the work is handed over, so a getUserPin called right after this waits.
        // Every path through the callback below must end in `finished` once.
        pinTracker_->started(userId);
        // The worker stops before the queue and the health state go, so `this` outlives it.
        pinWorker_->push(std::move(*pin), [this, tracker = pinTracker_, userId,
                                           made = pinDigestMade_, marker = std::move(marker)](
                                              std::string digest, std::exception_ptr error) {
            // Called from the PIN worker or from the queue's completion. It moves to the main loop
            // because the tracker has no lock, and holds the tracker itself, which may outlive the
            // database.
            auto finished = [tracker, userId](std::exception_ptr failure) {
                postToMainLoop([tracker, userId, failure] {
                    // Waiters are released after a failure too, or getUserPin would wait forever.
                    // They then find the marker still in the row.
                    tracker->finished(userId);
                    if (failure) {
                        issue(rethrown(describe(kPinDigestWrite, failure)));
                    }
                });
            };
            if (error) {
                finished(error);
                return;
            }
            if (made) {
                made();
            }
            // Pushed directly instead of through issued(), because the completion has to release
            // the waiters as well as report the write.
            queue_->push(
                Kind::Write,
                [digest = std::move(digest), marker](SqliteConnection& db) {
                    // When the marker is gone this changes no row and is still a success.
                    auto statement = db.prepare(
                        "UPDATE users SET pos_security_pin = ? WHERE pos_security_pin = ?");
                    statement.bind(1, std::string_view(digest));
                    statement.bind(2, std::string_view(marker));
                    statement.run();
                },
                // A digest that cannot be stored is a failed write like any other.
                [this, finished](std::exception_ptr failure) {
                    reportWrite(failure ? describe(kPinDigestWrite, failure) : nullptr);
                    finished(failure);
                });
        });
    }
    co_return;
}

// insertUsers copies the function for each digest, so it must be set before. It runs on the PIN
// worker's thread, after the digest is made and before its write is queued.
void MyDatabase::setPinDigestMadeForTesting(std::function<void()> made) {
    pinDigestMade_ = std::move(made);
}

Task<void> MyDatabase::pinDigestReady(std::int64_t userId) {
    // With nothing under way the task is complete at once, also for a user who does not exist.
    if (!pinTracker_->pending.contains(userId)) {
        return []() -> Task<void> { co_return; }();
    }
    CompletionSource<void> ready;
    // The tracker keeps a copy of the source, and completing that copy completes the task returned
    // here.
    pinTracker_->waiters.emplace(userId, ready);
    return ready.task();
}

Task<void> MyDatabase::pinDigestsReady() {
    // Waits for the digests of all users, while pinDigestReady waits for those of one.
    if (pinTracker_->total == 0) {
        return []() -> Task<void> { co_return; }();
    }
    CompletionSource<void> ready;
    pinTracker_->allWaiters.push_back(ready);
    return ready.task();
}

Task<Json> MyDatabase::getUserPin(std::int64_t userId) {
    auto ready = pinDigestReady(userId);
    // Without this wait the read could return the marker instead of the digest.
    co_await ready;
    auto pending = awaited<Json>("getUserPin", Kind::Read, [userId](SqliteConnection& db) {
        auto statement = db.prepare("SELECT pos_security_pin FROM users WHERE id = ?");
        statement.bind(1, userId);
        // Null stands both for an unknown user and for one without a PIN; the caller cannot tell
        // them apart from this result.
        return statement.step() ? statement.column(0) : Json();
    });
    co_return co_await pending;
}

Task<void> MyDatabase::insertCounty(std::vector<Country>& countries) {
    for (auto& country : countries) {
        storeBooleanAsText(country.vatLabel);
        issued("insertCounty", [row = country.toJson()](SqliteConnection& db) {
            insertRow(db, "INSERT OR REPLACE", "country", row);
        });
    }
    co_return;
}

Task<void> MyDatabase::insertOrder(std::string name, std::string creationDate, std::string status,
                                   std::string content) {
    // Checked before anything is queued, so a bad date stores nothing and does not count as a
    // failed write in the health state.
    auto stamp = parseWhole(creationDate);
    if (!stamp) {
        throw std::invalid_argument("insertOrder: the creation date \"" + creationDate +
                                    "\" is not a whole number");
    }
    auto pending = awaited<std::int64_t>(
        "insertOrder", Kind::Write,
        [name = std::move(name), stamp = *stamp, status = std::move(status),
         content = std::move(content)](SqliteConnection& db) {
            // A plain INSERT: the index on the name is not unique, so the same name stored twice
            // makes two rows, and getOrder then returns the first.
            auto statement = db.prepare(
                "INSERT Into orders (name,creation_date,status,content) VALUES (?,?,?,?)");
            statement.bind(1, std::string_view(name));
            statement.bind(2, stamp);
            statement.bind(3, std::string_view(status));
            statement.bind(4, std::string_view(content));
            statement.run();
            return db.lastInsertRowid();
        });
    std::int64_t rowId = co_await pending;
    g_debug("OrderInserted %lld", static_cast<long long>(rowId));
}

Task<void> MyDatabase::insertOrderAndEmptyCart(std::string name, std::int64_t creationDate,
                                               std::string status, std::string content,
                                               std::optional<std::string> request) {
    // Awaited, so the caller learns whether the order was stored. If the job fails the cart is
    // still there and the sale is not lost.
    auto pending = awaited<std::int64_t>(
        "insertOrderAndEmptyCart", Kind::Write,
        [name = std::move(name), creationDate, status = std::move(status),
         content = std::move(content), request = std::move(request)](SqliteConnection& db) {
            // One job is one savepoint of one transaction: both statements land, or neither.
            auto statement = db.prepare(
                "INSERT Into orders (name,creation_date,status,content) VALUES (?,?,?,?)");
            statement.bind(1, std::string_view(name));
            statement.bind(2, creationDate);
            statement.bind(3, std::string_view(status));
            statement.bind(4, std::string_view(content));
            statement.run();
            // Taken before the request is stored, because that insert would replace it with the
            // row id from order_requests.
            const std::int64_t rowId = db.lastInsertRowid();
            // Kept under the order's name, by which getOrderToResend joins it back to the order.
            if (request) {
                auto kept =
                    db.prepare("INSERT OR REPLACE INTO order_requests (name, body) VALUES (?, ?)");
                kept.bind(1, std::string_view(name));
                kept.bind(2, std::string_view(*request));
                kept.run();
            }
            db.exec("DELETE FROM cart");
            return rowId;
        });
    std::int64_t rowId = co_await pending;
    g_debug("OrderInserted %lld", static_cast<long long>(rowId));
}

Task<void> MyDatabase::updateOrderStatus(std::string name, std::string status,
                                         std::string content) {
    auto pending = awaited<int>(
        "updateOrderStatus", Kind::Write,
        [name = std::move(name), status = std::move(status),
         content = std::move(content)](SqliteConnection& db) {
            // Changes every row with this name. When there is none the call still succeeds, and
            // just the count in the debug log shows 0.
            auto statement = db.prepare("UPDATE orders SET content =?, status = ? WHERE name = ?");
            statement.bind(1, std::string_view(content));
            statement.bind(2, std::string_view(status));
            statement.bind(3, std::string_view(name));
            statement.run();
            return db.changes();
        });
    int changed = co_await pending;
    g_debug("OrderUpdated %d", changed);
}

namespace {
// Takes the connection instead of queuing a job, so that swapCart can use it inside its own
// savepoint. The ids are AUTOINCREMENT, so SQLite does not reuse that of a removed cart.
std::int64_t insertHeldCart(SqliteConnection& db, std::string_view date,
                            std::string_view holdJson) {
    auto statement = db.prepare("INSERT Into hold_cart (date,holdModelList) VALUES (?,?)");
    statement.bind(1, date);
    statement.bind(2, holdJson);
    statement.run();
    return db.lastInsertRowid();
}
}  // namespace

Task<void> MyDatabase::insertHoldCartData(std::string date, std::string holdJson) {
    auto pending = awaited<std::int64_t>(
        "insertHoldCartData", Kind::Write,
        [date = std::move(date), holdJson = std::move(holdJson)](SqliteConnection& db) {
            return insertHeldCart(db, date, holdJson);
        });
    std::int64_t rowId = co_await pending;
    g_debug("insertHoldCartData row %lld", static_cast<long long>(rowId));
}

Task<void> MyDatabase::swapCart(std::optional<ParkedCart> parked,
                                std::optional<std::int64_t> resumedRowId,
                                const SharedProducts& lines) {
    // The rows are built before the first await, since `lines` is a reference that need not stay
    // valid after it.
    std::vector<Json> rows;
    rows.reserve(lines.size());
    for (const auto& line : lines) {
        // The line is a shared record, so whoever else holds it sees the text form too.
        storeBooleanAsText(line->toWeight);
        storeBooleanAsText(line->posCategId);
        rows.push_back(line->toJson());
    }
    auto pending = awaited<std::optional<std::int64_t>>(
        "swapCart", Kind::Write,
        [parked = std::move(parked), resumedRowId,
         rows = std::move(rows)](SqliteConnection& db) -> std::optional<std::int64_t> {
            // One job is one savepoint of one transaction: the goods move whole, or not at all.
            std::optional<std::int64_t> parkedRow;
            if (parked) {
                parkedRow = insertHeldCart(db, parked->date, parked->holdJson);
            }
            // Parking and resuming are independent: a call may do one, both or neither.
            if (resumedRowId) {
                auto statement = db.prepare("DELETE FROM hold_cart WHERE id = ?");
                statement.bind(1, *resumedRowId);
                statement.run();
            }
            // The cart is emptied in every case and then filled from the given lines, so passing
            // no lines leaves it empty.
            db.exec("DELETE FROM cart");
            for (const auto& row : rows) {
                insertRow(db, "INSERT OR REPLACE", "cart", row);
            }
            return parkedRow;
        });
    // There is a row id to log just when a cart was parked.
    if (const std::optional<std::int64_t> parkedRow = co_await pending) {
        g_debug("insertHoldCartData row %lld", static_cast<long long>(*parkedRow));
    }
}

Task<void> MyDatabase::removeCartHold(std::int64_t rowId) {
    // A row that is already gone is no error; the delete then changes nothing.
    return awaited<void>("removeCartHold", Kind::Write, [rowId](SqliteConnection& db) {
        auto statement = db.prepare("DELETE FROM hold_cart WHERE id = ?");
        statement.bind(1, rowId);
        statement.run();
    });
}

}  // namespace pos
