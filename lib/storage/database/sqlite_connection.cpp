/*
 * Opens an SQLite file, hands out its prepared statements and turns failed result codes into
 * DatabaseError. The connection owns each sqlite3_stmt in a cache keyed by SQL text; a
 * SqliteStatement only borrows one, and resets it and clears its bindings when dropped. A caller
 * prepares, binds, steps and reads columns, in that order, and drops the statement before the
 * connection goes. Parameter indexes start at 1, column indexes at 0.
 */
#include "storage/database/sqlite_connection.h"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include "models/json_fields.h"
#include "storage/database/database_error.h"

namespace pos {

namespace {

// SQLite's words, and the system's where a call to it failed: "disk I/O error" or "unable to
// open database file" alone does not tell a full disk or a folder in the way from a failing disk.
std::string sqliteMessage(sqlite3* db, int code) {
    // A null handle, as when SQLite could not allocate one on opening, leaves only the general
    // text for the code.
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    // The low byte of an extended code is its primary code: SQLITE_IOERR_WRITE is 778, and 778 &
    // 0xff is 10, SQLITE_IOERR. Comparing the extended code itself would miss such variants.
    const int primary = (db ? sqlite3_extended_errcode(db) : code) & 0xff;
    const int system = db ? sqlite3_system_errno(db) : 0;
    if ((primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) && system != 0) {
        message += std::string(" (") + g_strerror(system) + ")";
    }
    return message;
}

}  // namespace

// With a handle, both the message and the code come from the connection's last error, so call this
// before any other SQLite call on the handle replaces it; `code` counts only when `db` is null.
void throwSqliteError(sqlite3* db, int code) {
    throw DatabaseError(sqliteMessage(db, code), db ? sqlite3_extended_errcode(db) : code);
}

namespace {
void check(sqlite3* db, int code) {
    if (code != SQLITE_OK) {
        throwSqliteError(db, code);
    }
}
}  // namespace

// A moved-from statement holds null and has nothing to give back. The reset ends the run, and
// clearing the bindings keeps this user's values from reaching the next one that prepares the same
// SQL. Finalizing is left to the connection.
SqliteStatement::~SqliteStatement() {
    if (statement_) {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
}

void SqliteStatement::bind(int index, const nlohmann::ordered_json& value) {
    using Type = nlohmann::ordered_json::value_t;
    sqlite3* db = sqlite3_db_handle(statement_);
    switch (value.type()) {
        case Type::null:
        case Type::discarded:
            check(db, sqlite3_bind_null(statement_, index));
            return;
        case Type::boolean:
            bind(index, std::int64_t{value.get<bool>() ? 1 : 0});
            return;
        case Type::number_integer:
            bind(index, value.get<std::int64_t>());
            return;
        case Type::number_unsigned:
            // SQLite integers are signed 64-bit. INT64_MAX still binds as an integer, while
            // 9223372036854775808, one more, goes in as a real and may lose its low digits.
            if (value.get<std::uint64_t>() > std::uint64_t(INT64_MAX)) {
                check(db, sqlite3_bind_double(statement_, index, value.get<double>()));
            } else {
                bind(index, value.get<std::int64_t>());
            }
            return;
        case Type::number_float:
            check(db, sqlite3_bind_double(statement_, index, value.get<double>()));
            return;
        case Type::string:
            bind(index, std::string_view(value.get_ref<const std::string&>()));
            return;
        case Type::array:
        case Type::object:
        case Type::binary:
            // The dumped string is a temporary that lives until this call returns, which is enough
            // because the text overload has SQLite take a copy.
            bind(index, std::string_view(dumpJson(value)));
            return;
    }
}

void SqliteStatement::bind(int index, std::int64_t value) {
    check(sqlite3_db_handle(statement_), sqlite3_bind_int64(statement_, index, value));
}

void SqliteStatement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes before returning, so the view may die right
    // after. A view whose data() is null binds NULL rather than an empty text.
    check(sqlite3_db_handle(statement_),
          sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT,
                              SQLITE_UTF8));
}

bool SqliteStatement::step() {
    int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) {
        return true;
    }
    if (code == SQLITE_DONE) {
        return false;
    }
    // Everything but a row or the end lands here, a busy database included. The message is read
    // before the destructor resets the statement.
    throwSqliteError(sqlite3_db_handle(statement_), code);
}

void SqliteStatement::run() {
    while (step()) {
    }
}

int SqliteStatement::columnCount() const {
    return sqlite3_column_count(statement_);
}

const char* SqliteStatement::columnName(int column) const {
    return sqlite3_column_name(statement_, column);
}

// The type is asked first, because reading a column as text may convert it and make a later type
// query meaningless.
nlohmann::ordered_json SqliteStatement::column(int column) const {
    switch (sqlite3_column_type(statement_, column)) {
        case SQLITE_INTEGER:
            return sqlite3_column_int64(statement_, column);
        case SQLITE_FLOAT:
            return sqlite3_column_double(statement_, column);
        case SQLITE_NULL:
            return nullptr;
        default: {
            const auto* text = sqlite3_column_text(statement_, column);
            // The byte count is taken after the text, so that it measures the UTF-8 form; with a
            // length, NUL bytes inside the value survive.
            return std::string(reinterpret_cast<const char*>(text),
                               sqlite3_column_bytes(statement_, column));
        }
    }
}

nlohmann::ordered_json SqliteStatement::row() const {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    int count = columnCount();
    for (int i = 0; i < count; ++i) {
        // Two result columns of the same name share one key and the later value wins, so a join
        // needs aliases to keep both.
        object[columnName(i)] = column(i);
    }
    return object;
}

int SqliteStatement::columnType(int column) const {
    return sqlite3_column_type(statement_, column);
}

std::int64_t SqliteStatement::columnInteger(int column) const {
    return sqlite3_column_int64(statement_, column);
}

std::string_view SqliteStatement::columnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    // NULL and an empty text both give an empty view; columnType() tells them apart.
    return text ? std::string_view(text, sqlite3_column_bytes(statement_, column))
                : std::string_view();
}

SqliteConnection::SqliteConnection(const std::filesystem::path& file, IfMissing ifMissing) {
    const bool create = ifMissing == IfMissing::Create;
    // Customers' names and phones: the file is the till's user's alone. SQLite gives its
    // journal and WAL files the permissions of the database file.
    if (const int made =
            create ? ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600) : -1;
        made >= 0) {
        ::close(made);
    } else {
        // A file made by an earlier version: others lose their access, the owner keeps theirs.
        std::error_code ignored;
        // 0644 becomes 0600. A failure here is not reported: if the file is missing or out of
        // reach, the opening below gives the error.
        std::filesystem::permissions(
            file, std::filesystem::perms::group_all | std::filesystem::perms::others_all,
            std::filesystem::perm_options::remove, ignored);
    }
    // SQLITE_OPEN_NOMUTEX drops SQLite's own lock on the connection, which is why only one thread
    // may use it at a time.
    int code = sqlite3_open_v2(
        file.c_str(), &db_,
        SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        // The message is copied out first since closing frees the handle, and the handle is closed
        // here because a constructor that throws gets no destructor call.
        std::string message = sqliteMessage(db_, code);
        sqlite3_close_v2(db_);
        throw DatabaseError(message, code);
    }
    sqlite3_extended_result_codes(db_, 1);
}

SqliteConnection::~SqliteConnection() {
    for (auto& [sql, statement] : cache_) {
        // Statements go before the connection: sqlite3_close_v2 would otherwise keep the database
        // open until the last one is finalized.
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db_);
}

void SqliteConnection::exec(const std::string& sql) {
    // Statements run from left to right and stop at the first failure; those before it keep their
    // effect unless a transaction takes it back.
    check(db_, sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr));
}

// The same SQL text gives the same underlying statement, so drop one use of it before preparing it
// again. Only the first statement in `sql` is compiled, and a failed compilation caches nothing.
SqliteStatement SqliteConnection::prepare(const std::string& sql) {
    auto found = cache_.find(sql);
    if (found != cache_.end()) {
        return SqliteStatement(found->second);
    }
    sqlite3_stmt* statement = nullptr;
    check(db_, sqlite3_prepare_v3(db_, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                  &statement, nullptr));
    cache_.emplace(sql, statement);
    return SqliteStatement(statement);
}

void SqliteConnection::rollbackIfActive() {
    // SQLite may already have rolled back by itself, for instance on a full disk, and a second
    // ROLLBACK would be an error. The result is ignored because callers are already handling the
    // first failure.
    if (inTransaction()) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

}  // namespace pos
