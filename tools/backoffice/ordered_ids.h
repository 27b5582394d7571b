#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pos::backoffice {

class Database;

// The ids of one table in ascending order, read once and kept in memory, so that the row at
// any page offset is found without scanning the rows before it. Rows only ever join at the
// end (new ids are larger), which append() records.
class OrderedIds {
  public:
    OrderedIds(Database& db, std::string table);

    // The id at this position, or none past the end.
    std::optional<std::int64_t> at(std::int64_t offset);
    std::int64_t size();
    void append(std::int64_t id);

  private:
    void load();

    Database& db_;
    std::string table_;
    bool loaded_ = false;
    std::vector<std::int64_t> ids_;
};

}  // namespace pos::backoffice
