#pragma once

#include "async/clock.h"
#include "networking/custom_dio.h"
#include "storage/database/my_database.h"
#include "storage/shared_pref.h"

namespace pos {

// What a request flow works with; tests hand in their own (a back office, a temporary folder,
// a fake clock).
struct FlowServices {
    CustomDio dio;
    MySharedPref prefs;
    MyDatabase& db;
    Clock& clock;
};

}  // namespace pos
