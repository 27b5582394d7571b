#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "async/task.h"
#include "helper/locale.h"

namespace pos {

class AssetBundle;

// The translation file of a language is missing or is not one JSON object.
class TranslationLoadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The texts of the screens for one language, by translation key, read from
// assets/languages/<language>.json.
class AppLocalizations {
  public:
    explicit AppLocalizations(Locale locale);
    AppLocalizations(Locale locale, AssetBundle& bundle);

    const Locale& locale() const { return locale_; }

    // The text under the key; the key itself before loading, for an unknown key or a null value.
    std::string translate(const std::string& key) const;

    // Reads and decodes the translation file; throws TranslationLoadError when it cannot.
    Task<bool> load();

    // The asset key of this locale's translation file.
    std::string fileKey() const;

  private:
    Locale locale_;
    AssetBundle& bundle_;
    std::optional<std::map<std::string, std::string, std::less<>>> table_;
};

}  // namespace pos
