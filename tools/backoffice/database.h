#pragma once

#include <cstdint>
#include <string>

#include "statement.h"

struct sqlite3;

namespace pos::backoffice {

// The back office's own SQLite file (or an in-memory database for ":memory:").
class Database {
  public:
    explicit Database(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void exec(const std::string& sql);
    Statement prepare(const std::string& sql);
    std::int64_t lastInsertId() const;
    int changes() const;

  private:
    sqlite3* db_ = nullptr;
};

// Commits on commit(); rolls back when left without it (an exception on the way).
class Transaction {
  public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

  private:
    Database& db_;
    bool done_ = false;
};

}  // namespace pos::backoffice
