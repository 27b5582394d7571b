#include "helper/locale_resolution.h"

#include <algorithm>

namespace pos {

std::vector<Locale> appSupportedLocales() {
    return {Locale("en", "US")};
}

Locale resolveAppLocale(const std::vector<Locale>& /*deviceLocales*/,
                        const std::vector<Locale>& /*supportedLocales*/) {
    // English is always among the till's languages, so the supported locales never decide.
    static_assert(std::ranges::find(kAppLanguages, "en") != kAppLanguages.end());
    return Locale("en");
}

}  // namespace pos
