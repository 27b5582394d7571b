#pragma once

#include <glib.h>

#include <vector>

namespace pos {

// Drops the records of a downloaded page that carry no id: stored, they would take an id SQLite
// makes up and come back as nameless lines after every restart.
template <typename Record>
void dropRecordsWithoutId(std::vector<Record>& records, const char* kind) {
    const auto dropped = std::erase_if(records, [](const Record& record) { return !record.id; });
    if (dropped > 0) {
        g_message("%zu %s without an id skipped", static_cast<std::size_t>(dropped), kind);
    }
}

}  // namespace pos
