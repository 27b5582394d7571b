/*
 * Builds INSERT and UPDATE statements from a JSON object whose keys are column names and whose
 * values are bound as parameters. Each function walks the object twice, for the text and then for
 * the binding, and relies on both walks having the same order. The object needs at least one key,
 * since SQLite rejects an empty column or SET list.
 */
#include "storage/database/record_rows.h"

#include <string>

namespace pos {
namespace {

// Column names come from the records' own keys; quoted all the same.
void appendName(std::string& sql, const std::string& name) {
    sql += '"';
    for (char c : name) {
        sql += c;
        // A quote inside a name is doubled: a"b becomes "a""b".
        if (c == '"') {
            sql += '"';
        }
    }
    sql += '"';
}

}  // namespace

void insertRow(SqliteConnection& db, std::string_view verb, std::string_view table,
               const nlohmann::ordered_json& map) {
    std::string sql;
    sql.reserve(64 + map.size() * 24);
    sql.append(verb).append(" INTO ").append(table).append(" (");
    std::string values;
    bool first = true;
    for (const auto& [key, value] : map.items()) {
        if (!first) {
            sql += ',';
            values += ',';
        }
        first = false;
        appendName(sql, key);
        values += '?';
    }
    sql.append(") VALUES (").append(values).append(")");
    auto statement = db.prepare(sql);
    // SQLite numbers parameters from 1, not 0.
    int index = 1;
    for (const auto& value : map) {
        statement.bind(index++, value);
    }
    statement.run();
}

int updateRow(SqliteConnection& db, std::string_view verb, std::string_view table,
              const nlohmann::ordered_json& map, const nlohmann::ordered_json& id) {
    std::string sql;
    sql.append(verb).append(" ").append(table).append(" SET ");
    bool first = true;
    for (const auto& [key, value] : map.items()) {
        if (!first) {
            sql += ", ";
        }
        first = false;
        appendName(sql, key);
        sql += " = ?";
    }
    sql += " WHERE id = ?";
    auto statement = db.prepare(sql);
    int index = 1;
    for (const auto& value : map) {
        statement.bind(index++, value);
    }
    // The index is now one past the last column: with three columns, the id is parameter 4.
    statement.bind(index, id);
    statement.run();
    return db.changes();
}

}  // namespace pos
