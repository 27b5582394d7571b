#pragma once

#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "storage/database/sqlite_connection.h"

namespace pos {

// A table row carries exactly the keys of a record's JSON map: these write a map as one row
// (one column per key, values bound as parameters) and read rows back as JSON objects for the
// records' own readers.

// `verb` is "INSERT OR REPLACE" or "INSERT".
void insertRow(SqliteConnection& db, std::string_view verb, std::string_view table,
               const nlohmann::ordered_json& map);

// `verb` is "UPDATE" or "UPDATE OR REPLACE"; sets every key of the map on the rows whose id is
// `id` and returns how many rows changed.
int updateRow(SqliteConnection& db, std::string_view verb, std::string_view table,
              const nlohmann::ordered_json& map, const nlohmann::ordered_json& id);

// Calls `read` with each row of the statement as a JSON object (column name to value).
template <typename Read>
void forEachRow(SqliteStatement& statement, Read&& read) {
    nlohmann::ordered_json row;
    bool first = true;
    while (statement.step()) {
        if (first) {
            row = statement.row();
            first = false;
        } else {
            // Same columns every row: overwrite the values in place instead of rebuilding keys.
            int column = 0;
            for (auto& value : row) {
                value = statement.column(column++);
            }
        }
        read(static_cast<const nlohmann::ordered_json&>(row));
    }
}

// Every row of the statement read by the record's JSON reader.
template <typename Record>
std::vector<Record> readRecords(SqliteStatement& statement) {
    std::vector<Record> records;
    forEachRow(statement, [&](const nlohmann::ordered_json& row) {
        records.push_back(Record::fromJson(row));
    });
    return records;
}

}  // namespace pos
