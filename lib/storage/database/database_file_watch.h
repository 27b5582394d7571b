#pragma once

#include <chrono>

#include "async/clock.h"
#include "storage/database/my_database.h"

namespace pos {

// Looks every few seconds whether the database file was removed or replaced under the till, so
// the red bar shows before the next sale is tried rather than with it.
class DatabaseFileWatch {
  public:
    static constexpr std::chrono::seconds kEvery{3};

    DatabaseFileWatch(MyDatabase& db, Clock& clock);
    DatabaseFileWatch(const DatabaseFileWatch&) = delete;
    DatabaseFileWatch& operator=(const DatabaseFileWatch&) = delete;

  private:
    void scheduleNext();

    MyDatabase& db_;
    Clock& clock_;
    Timer timer_;
};

}  // namespace pos
