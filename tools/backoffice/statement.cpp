/*
 * Wraps one SQLite prepared statement: the constructor compiles the SQL, the bind calls fill its
 * parameters, step moves to a row and the column readers take values from it. Failures to prepare,
 * bind or step throw with the connection's own message. Parameters count from 1, but columns from
 * 0.
 */
#include "statement.h"

#include <sqlite3.h>

#include <stdexcept>

namespace pos::backoffice {

Statement::Statement(sqlite3* db, const std::string& sql) : db_(db) {
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) {
        throw std::runtime_error(std::string("SQL prepare failed: ") + sqlite3_errmsg(db_));
    }
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) {
    // Finalizing a null handle does nothing, so only the new owner releases the statement.
    other.stmt_ = nullptr;
}

static void check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK) {
        throw std::runtime_error(std::string("SQL bind failed: ") + sqlite3_errmsg(db));
    }
}

Statement& Statement::bind(int index, std::int64_t value) {
    check(db_, sqlite3_bind_int64(stmt_, index, value));
    return *this;
}

Statement& Statement::bind(int index, double value) {
    check(db_, sqlite3_bind_double(stmt_, index, value));
    return *this;
}

Statement& Statement::bind(int index, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite copy the text during the call, so a temporary string may be
    // bound.
    check(db_, sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()),
                                 SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bind(int index, std::nullopt_t) {
    check(db_, sqlite3_bind_null(stmt_, index));
    return *this;
}

bool Statement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    throw std::runtime_error(std::string("SQL step failed: ") + sqlite3_errmsg(db_));
}

void Statement::run() {
    // Binding executes nothing; the stepping does the work, and any rows are dropped.
    while (step()) {
    }
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    // A reset alone keeps the old bindings. After clearing, a parameter that is not bound again is
    // NULL.
    sqlite3_clear_bindings(stmt_);
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::int64_t Statement::integer(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

double Statement::real(int column) const {
    return sqlite3_column_double(stmt_, column);
}

std::string Statement::text(int column) const {
    const auto* data = sqlite3_column_text(stmt_, column);
    if (!data) {
        return {};
    }
    // The byte count is asked for after the text, so it measures the UTF-8 form, and zero bytes
    // inside the value survive.
    return std::string(reinterpret_cast<const char*>(data),
                       static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::optional<std::int64_t> Statement::optionalInteger(int column) const {
    // The check must come first, as integer() turns NULL into 0.
    if (isNull(column)) {
        return std::nullopt;
    }
    return integer(column);
}

std::optional<double> Statement::optionalReal(int column) const {
    if (isNull(column)) {
        return std::nullopt;
    }
    return real(column);
}

std::optional<std::string> Statement::optionalText(int column) const {
    // Tells NULL from an empty string, which text() returns alike.
    if (isNull(column)) {
        return std::nullopt;
    }
    return text(column);
}

}  // namespace pos::backoffice
