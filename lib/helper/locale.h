#pragma once

#include <string>
#include <string_view>

namespace pos {

// A language with an optional country and script ("en", "en_US"). Deprecated language codes
// are read as their current ones, so a locale made for "iw" is a Hebrew ("he") locale.
class Locale {
  public:
    explicit Locale(std::string_view languageCode, std::string_view countryCode = {},
                    std::string_view scriptCode = {});

    const std::string& languageCode() const { return languageCode_; }
    const std::string& countryCode() const { return countryCode_; }
    const std::string& scriptCode() const { return scriptCode_; }

    // "en", "en-US", "zh-Hant-TW".
    std::string toLanguageTag() const;

    bool operator==(const Locale&) const = default;

    // The preferred value of a deprecated language subtag, or the code itself.
    static std::string_view currentLanguageCode(std::string_view code);

  private:
    std::string languageCode_;
    std::string countryCode_;
    std::string scriptCode_;
};

}  // namespace pos
