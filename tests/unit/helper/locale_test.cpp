/*
 * Checks that Locale replaces withdrawn language codes with current ones as it is built, and that
 * resolving the app locale gives English for the device lists tried here.
 */
#include "helper/locale.h"

#include <gtest/gtest.h>

#include "helper/locale_resolution.h"

namespace pos {
namespace {

TEST(LocaleTest, DeprecatedLanguageCodesBecomeTheirCurrentOnes) {
    const std::pair<const char*, const char*> cases[] = {
        {"iw", "he"},
        {"in", "id"},
        {"ji", "yi"},
        {"jw", "jv"},
        {"mo", "ro"},
        {"aam", "aas"},
        {"drw", "prs"},
        {"kzj", "dtp"},
        {"yuu", "yug"},
        // Current codes are kept as they are.
        {"en", "en"},
        {"he", "he"},
        {"zh", "zh"},
        {"fil", "fil"},
        {"", ""},
    };
    for (const auto& [given, current] : cases) {
        EXPECT_EQ(Locale(given).languageCode(), current) << given;
    }
    // Equality sees the replaced code, so both spellings compare equal.
    EXPECT_EQ(Locale("iw", "IL"), Locale("he", "IL"));
    // The constructor takes language, country, script; the tag puts the script before the country.
    EXPECT_EQ(Locale("zh", "TW", "Hant").toLanguageTag(), "zh-Hant-TW");
}

TEST(LocaleResolutionTest, AlwaysEnglishWhateverTheDevice) {
    const auto supported = appSupportedLocales();
    ASSERT_EQ(supported, std::vector{Locale("en", "US")});

    const std::vector<std::vector<Locale>> devices{
        {Locale("fr", "FR")}, {Locale("de"), Locale("en", "GB")}, {}, {Locale("en", "US")}};
    for (const auto& device : devices) {
        // The expected locale has no country, although the one supported entry is en-US. The empty
        // device list gets the same answer.
        EXPECT_EQ(resolveAppLocale(device, supported), Locale("en"));
    }
}

}  // namespace
}  // namespace pos
