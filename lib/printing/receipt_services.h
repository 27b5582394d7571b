#pragma once

#include "async/clock.h"
#include "helper/app_localizations.h"
#include "helper/asset_bundle.h"
#include "helper/settings.h"
#include "storage/database/my_database.h"
#include "storage/shared_pref.h"

namespace pos {

// What the receipt documents read: the stored payment methods, the agent's name, the time, the
// shop's settings, the bundled pictures and font, and the screen texts.
struct ReceiptServices {
    MyDatabase& db;
    MySharedPref prefs;
    Clock& clock;
    const Settings& settings;
    AssetBundle& assets;
    const AppLocalizations& texts;
};

}  // namespace pos
