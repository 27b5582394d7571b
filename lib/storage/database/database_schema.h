#pragma once

#include "storage/database/sqlite_connection.h"

namespace pos {

inline constexpr int kDatabaseVersion = 1;

// Sets the connection up for the till (write-ahead journal, full sync, waiting for another till
// process instead of failing) and, on a new file, creates the ten tables. The product and
// customer search indexes, the order request texts and the order indexes are added beside them
// when missing, also on a file made by another version.
void prepareDatabase(SqliteConnection& db);

// Whether products can be searched through the search index (false on a file whose products
// table is not the one this version creates).
bool hasProductSearchIndex(SqliteConnection& db);
bool hasCustomerSearchIndex(SqliteConnection& db);

// A bulk load of products stops the index following the table (each row would otherwise update
// it one at a time) and builds it once from the table afterwards. A file opened while the index
// is suspended has it rebuilt at opening.
void suspendProductSearchIndex(SqliteConnection& db);
// Whether the index follows the table now (false while suspended, or without an index).
bool productSearchIndexLive(SqliteConnection& db);
void rebuildProductSearchIndex(SqliteConnection& db);

}  // namespace pos
