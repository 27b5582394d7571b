/*
 * Each timer run issues the database's file check without waiting for it, then schedules the next
 * run.
 */
#include "storage/database/database_file_watch.h"

namespace pos {

DatabaseFileWatch::DatabaseFileWatch(MyDatabase& db, Clock& clock) : db_(db), clock_(clock) {
    scheduleNext();
}

void DatabaseFileWatch::scheduleNext() {
    timer_ = clock_.schedule(kEvery, [this] {
        issue(db_.checkFile());
        scheduleNext();
    });
}

}  // namespace pos
