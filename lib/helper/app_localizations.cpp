/*
 * Turns one language's JSON asset into a flat lookup table of texts. load() fills the table and
 * translate() reads it, so a lookup without a successful load echoes its key. The bundle is held
 * by reference and must outlive the object.
 */
#include "helper/app_localizations.h"

#include <glib.h>

#include <nlohmann/json.hpp>

#include "helper/asset_bundle.h"
#include "helper/bounded_json.h"

namespace pos {

AppLocalizations::AppLocalizations(Locale locale)
    : AppLocalizations(std::move(locale), AssetBundle::shared()) {}

AppLocalizations::AppLocalizations(Locale locale, AssetBundle& bundle)
    : locale_(std::move(locale)), bundle_(bundle) {}

std::string AppLocalizations::fileKey() const {
    return "assets/languages/" + locale_.languageCode() + ".json";
}

std::string AppLocalizations::translate(const std::string& key) const {
    std::string text = key;
    if (table_) {
        if (auto found = table_->find(key); found != table_->end()) {
            text = found->second;
        }
    }
    g_debug("%s", text.c_str());
    return text;
}

Task<bool> AppLocalizations::load() {
    const std::string key = fileKey();
    std::optional<nlohmann::json> parsed;
    try {
        parsed = parseBoundedJson<nlohmann::json>(bundle_.loadString(key));
    } catch (const std::exception& error) {
        throw TranslationLoadError("Cannot load translations " + key + ": " + error.what());
    }
    if (!parsed) {
        throw TranslationLoadError("Cannot load translations " + key + ": not readable JSON");
    }
    const nlohmann::json& decoded = *parsed;
    if (!decoded.is_object()) {
        throw TranslationLoadError("Cannot load translations " + key + ": not a JSON object");
    }
    std::map<std::string, std::string, std::less<>> table;
    for (const auto& [name, value] : decoded.items()) {
        if (value.is_string()) {
            table.emplace(name, value.get<std::string>());
        } else if (!value.is_null()) {
            // Numbers, booleans, arrays and objects are kept as their JSON text, so 5 reads as "5"
            // and true as "true".
            table.emplace(name, value.dump());
        }
    }
    // Replaced only once the whole file has been converted, so a load that throws leaves an
    // earlier table in use.
    table_ = std::move(table);
    co_return true;
}

}  // namespace pos
