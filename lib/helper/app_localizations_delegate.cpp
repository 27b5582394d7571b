/*
 * Tells whether a locale is among the app's languages and builds a new translation table for one
 * on request, reading through the bundle it was given.
 */
#include "helper/app_localizations_delegate.h"

#include <algorithm>

#include "helper/asset_bundle.h"
#include "helper/locale_resolution.h"

namespace pos {

AppLocalizationsDelegate::AppLocalizationsDelegate()
    : AppLocalizationsDelegate(AssetBundle::shared()) {}

AppLocalizationsDelegate::AppLocalizationsDelegate(AssetBundle& bundle) : bundle_(bundle) {}

bool AppLocalizationsDelegate::isSupported(const Locale& locale) const {
    return std::ranges::any_of(
        kAppLanguages, [&](std::string_view language) { return locale == Locale(language); });
}

Task<std::shared_ptr<AppLocalizations>> AppLocalizationsDelegate::load(Locale locale) const {
    auto localizations = std::make_shared<AppLocalizations>(std::move(locale), bundle_);
    // Awaited before the pointer is returned, so a caller receives a filled table or the
    // exception.
    co_await localizations->load();
    co_return localizations;
}

}  // namespace pos
