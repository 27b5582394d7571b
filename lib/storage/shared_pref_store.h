#pragma once

#include <glib.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "storage/credential_store.h"
#include "storage/shared_pref_writer.h"

namespace pos {

// The persistent typed key-value store behind the preferences: one file in the data folder,
// read once when the store opens and written whole after every change, plus the credential
// store that keeps secrets out of that file. Reads see every change issued before them, even
// one whose write has not reached the disk yet.
class SharedPrefStore {
  public:
    using Value = std::variant<std::string, std::int64_t, double, bool>;

    static constexpr const char* kFileName = "preferences.ini";

    // An unreadable file is set aside (renamed, with a warning) and the store starts empty.
    SharedPrefStore(const std::filesystem::path& folder,
                    std::shared_ptr<CredentialStore> credentials);
    ~SharedPrefStore();
    SharedPrefStore(const SharedPrefStore&) = delete;
    SharedPrefStore& operator=(const SharedPrefStore&) = delete;

    // Absent when the key is missing or does not hold a value of the type asked for.
    std::optional<std::string> getString(const char* key) const;
    std::optional<std::int64_t> getInt(const char* key) const;
    std::optional<double> getDouble(const char* key) const;
    std::optional<bool> getBool(const char* key) const;

    // Sets the entries together: one version of the file holds all of them.
    Task<void> set(std::initializer_list<std::pair<const char*, Value>> entries);
    // Removes every key of the file (the credential store is left alone).
    Task<void> clear();

    CredentialStore& credentials() { return *credentials_; }

    // Blocks until every issued write, file and credential store, has finished (shutdown).
    void drain();

  private:
    Task<void> writeOut();

    std::unique_ptr<GKeyFile, decltype(&g_key_file_free)> values_;
    std::shared_ptr<CredentialStore> credentials_;
    SharedPrefWriter writer_;
};

}  // namespace pos
