/*
 * Finds the folder of bundled assets, maps asset keys to files below it and caches their text.
 * loadString() looks in the cache, then asks path() for the file, then reads it. The mutex guards
 * the cache alone, since the root is not changed after construction.
 */
#include "helper/asset_bundle.h"

#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

namespace pos {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kKeyPrefix = "assets/";

fs::path existingFolderOrEmpty(const fs::path& candidate) {
    std::error_code error;
    if (fs::is_directory(candidate, error)) {
        return fs::weakly_canonical(candidate, error);
    }
    return {};
}

// The file that holds this code: libposcore.so in the bundle, or the program it is linked into.
fs::path thisModuleFile() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&AssetBundle::locateRoot), &info) != 0 && info.dli_fname &&
        *info.dli_fname) {
        std::error_code error;
        return fs::weakly_canonical(info.dli_fname, error);
    }
    return {};
}

}  // namespace

AssetNotFound::AssetNotFound(const std::string& key, const fs::path& where)
    : std::runtime_error("Unable to load asset: \"" + key + "\" (looked for " + where.string() +
                         ")"),
      key_(key) {}

AssetBundle::AssetBundle(fs::path root) : root_(std::move(root)) {}

AssetBundle& AssetBundle::shared() {
    static AssetBundle bundle(locateRoot());
    return bundle;
}

fs::path AssetBundle::locateRoot() {
    // An override is taken as it stands, so a wrong folder only shows later, as AssetNotFound from
    // path(). An empty value counts as unset.
    if (const char* configured = std::getenv("RALMOPOS_ASSETS_DIR"); configured && *configured) {
        return configured;
    }
    if (const fs::path module = thisModuleFile(); !module.empty()) {
        // For a module at /opt/app/lib/libposcore.so this tries /opt/app/lib/../data/assets, which
        // is folded to /opt/app/data/assets.
        if (auto found = existingFolderOrEmpty(module.parent_path() / ".." / "data" / "assets");
            !found.empty()) {
            return found;
        }
    }
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    return program.parent_path() / "data" / "assets";
}

fs::path AssetBundle::path(const std::string& key) const {
    std::string_view relative = key;
    // The prefix is optional: "assets/images/a.png" and "images/a.png" give the same file,
    // although loadString() caches each spelling separately.
    if (relative.starts_with(kKeyPrefix)) {
        relative.remove_prefix(kKeyPrefix.size());
    }
    fs::path file = root_ / fs::path(relative);
    std::error_code error;
    if (relative.empty() || !fs::is_regular_file(file, error)) {
        throw AssetNotFound(key, file);
    }
    return file;
}

std::string AssetBundle::loadString(const std::string& key) {
    {
        // This lock ends before the disk read, so a slow file does not hold up other threads.
        std::lock_guard lock(mutex_);
        if (auto cached = cache_.find(key); cached != cache_.end()) {
            return cached->second;
        }
    }
    const fs::path file = path(key);
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
        throw AssetNotFound(key, file);
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::lock_guard lock(mutex_);
    // Two threads may have read the same file at once; try_emplace keeps the text stored first,
    // and both return it.
    return cache_.try_emplace(key, text.str()).first->second;
}

}  // namespace pos
