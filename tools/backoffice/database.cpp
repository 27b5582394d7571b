/*
 * Wraps one SQLite connection: Database opens it, owns the handle, and turns failures in opening
 * or in exec into std::runtime_error. Transaction brackets work on that same connection, so
 * statements run through the Database during its lifetime belong to it.
 */
#include "database.h"

#include <sqlite3.h>

#include <stdexcept>

namespace pos::backoffice {

Database::Database(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // The message belongs to the handle, so it is copied before closing. SQLite usually
        // supplies a handle even when opening fails, and it must still be closed.
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("cannot open " + path + ": " + message);
    }
    // SQLite keeps this setting per connection, so it has to be made at each opening.
    exec("PRAGMA foreign_keys = ON");
    exec("PRAGMA journal_mode = WAL");
}

Database::~Database() {
    sqlite3_close(db_);
}

void Database::exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("SQL failed: " + message);
    }
}

Statement Database::prepare(const std::string& sql) {
    return Statement(db_, sql);
}

std::int64_t Database::lastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

int Database::changes() const {
    return sqlite3_changes(db_);
}

Transaction::Transaction(Database& db) : db_(db) {
    // IMMEDIATE takes the write lock now rather than at the first write.
    db_.exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (!done_) {
        // An exception leaving a destructor would end the program, so a failed rollback is
        // swallowed.
        try {
            db_.exec("ROLLBACK");
        } catch (...) {
        }
    }
}

void Transaction::commit() {
    db_.exec("COMMIT");
    // Set only after COMMIT succeeds; if that throws, the destructor still tries to roll back.
    done_ = true;
}

}  // namespace pos::backoffice
