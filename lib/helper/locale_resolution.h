#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "helper/locale.h"

namespace pos {

// The languages the till has screen texts for.
inline constexpr std::array<std::string_view, 7> kAppLanguages{"en", "ar", "es", "fr",
                                                               "de", "it", "zh"};

// The locales the application frame declares: English as used in the United States.
std::vector<Locale> appSupportedLocales();

// The till always runs in English, whatever the device's locales.
Locale resolveAppLocale(const std::vector<Locale>& deviceLocales,
                        const std::vector<Locale>& supportedLocales);

}  // namespace pos
