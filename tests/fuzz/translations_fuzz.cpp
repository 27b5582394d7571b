// Feeds arbitrary bytes to the translation reader as a language's file. The reader either
// takes the file or refuses it with its own error; once taken, every key of the file gives a
// text and an unknown key gives itself back.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "async/sync_wait.h"
#include "helper/app_localizations.h"
#include "helper/asset_bundle.h"
#include "helper/bounded_json.h"

namespace {

std::filesystem::path assetsFolder() {
    static const std::filesystem::path folder = [] {
        std::string made = (std::filesystem::temp_directory_path() / "translations-fuzz-XXXXXX");
        if (!mkdtemp(made.data())) std::abort();
        std::filesystem::create_directories(std::filesystem::path(made) / "languages");
        return std::filesystem::path(made);
    }();
    return folder;
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "translations: %s\n", what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pos;
    const auto root = assetsFolder();
    {
        std::ofstream out(root / "languages" / "en.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // A bundle keeps what it read: a fresh one reads this input.
    AssetBundle bundle(root);
    AppLocalizations texts(Locale("en"), bundle);
    try {
        syncWait(texts.load());
    } catch (const TranslationLoadError&) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto table = parseBoundedJson<nlohmann::json>(text);
    if (!table || !table->is_object()) fail("took a file that is not one JSON object");
    for (const auto& [key, value] : table->items()) {
        const std::string shown = texts.translate(key);
        if (value.is_string() && shown != value.get<std::string>()) {
            fail("key " + key + " does not give its text");
        }
    }
    const std::string unknown = "\x01 not a key \x02";
    if (!table->contains(unknown) && texts.translate(unknown) != unknown) {
        fail("an unknown key does not give itself back");
    }
    return 0;
}
