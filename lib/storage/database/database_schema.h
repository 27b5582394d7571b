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

}  // namespace pos
