#pragma once

namespace pos::backoffice {

class Database;

// Creates the back office's tables when they do not exist yet.
void createSchema(Database& db);

// True once the demo data has been written to this file.
bool isSeeded(Database& db);

}  // namespace pos::backoffice
