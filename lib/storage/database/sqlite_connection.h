#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>

namespace pos {

// A prepared statement taken from its connection's cache; reset (and its read lock released)
// when dropped, so a failure half-way through a result never leaves it busy.
class SqliteStatement {
  public:
    explicit SqliteStatement(sqlite3_stmt* statement) : statement_(statement) {}
    SqliteStatement(SqliteStatement&& other) noexcept
        : statement_(std::exchange(other.statement_, nullptr)) {}
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    // Binds a JSON value the way it is stored: null, integer, real, text, a boolean as 1 or 0,
    // and an array or object as its JSON text.
    void bind(int index, const nlohmann::ordered_json& value);
    void bind(int index, std::int64_t value);
    void bind(int index, std::string_view text);

    // Steps once: true when a row is available, false when the statement has finished.
    bool step();
    // Steps to the end (a write).
    void run();

    int columnCount() const;
    const char* columnName(int column) const;
    // The column as JSON: null, integer, real or text (a blob reads as text).
    nlohmann::ordered_json column(int column) const;
    // The current row as one JSON object, column name to value.
    nlohmann::ordered_json row() const;
    // The column without a JSON value in between: SQLITE_INTEGER, SQLITE_TEXT, ...; the text
    // stays valid until the next step.
    int columnType(int column) const;
    std::int64_t columnInteger(int column) const;
    std::string_view columnText(int column) const;

  private:
    sqlite3_stmt* statement_;
};

// One open database file with a cache of prepared statements. Used by one thread at a time.
class SqliteConnection {
  public:
    enum class IfMissing { Create, Fail };

    // Opens the file read-write (creating it when missing, unless told to fail); throws
    // DatabaseError.
    explicit SqliteConnection(const std::filesystem::path& file,
                              IfMissing ifMissing = IfMissing::Create);
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;
    ~SqliteConnection();

    // Runs one or more statements that return no rows.
    void exec(const std::string& sql);
    SqliteStatement prepare(const std::string& sql);

    bool inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }
    void rollbackIfActive();
    std::int64_t lastInsertRowid() const { return sqlite3_last_insert_rowid(db_); }
    int changes() const { return sqlite3_changes(db_); }
    sqlite3* handle() const { return db_; }

  private:
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

// Throws a DatabaseError carrying the connection's current message for a failed result code.
[[noreturn]] void throwSqliteError(sqlite3* db, int code);

}  // namespace pos
