#pragma once

#include <memory>

#include "async/task.h"
#include "helper/app_localizations.h"

namespace pos {

// Makes the translation table of a locale for the application frame.
class AppLocalizationsDelegate {
  public:
    AppLocalizationsDelegate();
    explicit AppLocalizationsDelegate(AssetBundle& bundle);

    // One of en, ar, es, fr, de, it, zh, with no country or script.
    bool isSupported(const Locale& locale) const;

    // A loaded table for the locale; fails as AppLocalizations::load does.
    Task<std::shared_ptr<AppLocalizations>> load(Locale locale) const;

    // Tables are loaded once per locale.
    bool shouldReload(const AppLocalizationsDelegate& old) const { return false; }

  private:
    AssetBundle& bundle_;
};

}  // namespace pos
