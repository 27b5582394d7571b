#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

namespace pos {

// A key names an asset as the screens do ("assets/images/placeholder.png") and no file was found.
class AssetNotFound : public std::runtime_error {
  public:
    AssetNotFound(const std::string& key, const std::filesystem::path& where);
    const std::string& key() const { return key_; }

  private:
    std::string key_;
};

// The bundled assets (translations, pictures, fonts, animations), read from the assets folder.
class AssetBundle {
  public:
    // Reads from the given assets folder (the one holding languages/, images/, ...).
    explicit AssetBundle(std::filesystem::path root);

    // The bundle of the running program: $RALMOPOS_ASSETS_DIR, else data/assets of the
    // installed bundle that holds this library or program.
    static AssetBundle& shared();

    // The assets folder of the running program, found as shared() finds it.
    static std::filesystem::path locateRoot();

    const std::filesystem::path& root() const { return root_; }

    // The file of an existing asset; throws AssetNotFound otherwise.
    std::filesystem::path path(const std::string& key) const;

    // The asset's text, read once and then served from memory.
    std::string loadString(const std::string& key);

  private:
    std::filesystem::path root_;
    std::mutex mutex_;
    std::map<std::string, std::string, std::less<>> cache_;
};

}  // namespace pos
