/*
 * Keeps the preferences in a GLib key file in memory and hands a complete copy of it to the writer
 * after a change. Reads are answered from memory alone, so a new value is visible before its write
 * has finished. Both set and clear change the memory first and then go through writeOut, whose
 * task carries the result of the disk write. No lock guards the key file, so calls must not
 * overlap on different threads.
 */
#include "storage/shared_pref_store.h"

#include <chrono>

namespace pos {
namespace {

// Getters and setters must agree on this group; after a change, values in existing files would
// read as absent.
constexpr const char* kGroup = "preferences";

// A file that cannot be read is kept for inspection under another name, never deleted.
void setAside(const std::filesystem::path& file, const char* reason) {
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
    auto kept = file;
    kept += ".unreadable-" + std::to_string(seconds);
    std::error_code failed;
    std::filesystem::rename(file, kept, failed);
    if (failed) {
        g_warning("The preferences file %s cannot be read (%s) nor set aside (%s); starting empty",
                  file.c_str(), reason, failed.message().c_str());
    } else {
        g_warning("The preferences file %s cannot be read (%s); set aside as %s, starting empty",
                  file.c_str(), reason, kept.c_str());
    }
}

// Never returns null, and the caller owns the result. A file that does not exist is an ordinary
// first start and gives an empty key file without a warning.
GKeyFile* load(const std::filesystem::path& file) {
    GKeyFile* values = g_key_file_new();
    GError* error = nullptr;
    if (!g_key_file_load_from_file(values, file.c_str(), G_KEY_FILE_NONE, &error)) {
        if (!g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOENT)) {
            setAside(file, error->message);
        }
        g_error_free(error);
        // A parse that stops midway may leave some groups behind, so a fresh key file replaces
        // this one.
        g_key_file_free(values);
        values = g_key_file_new();
    }
    return values;
}

// GLib returns zero both for a stored zero and for a failed read, so only the error tells them
// apart: a stored 0 gives 0, a missing key gives nullopt.
template <typename T, typename Read>
std::optional<T> readValue(GKeyFile* values, const char* key, Read read) {
    GError* error = nullptr;
    T value = read(values, kGroup, key, &error);
    if (error) {
        g_error_free(error);
        return std::nullopt;
    }
    return value;
}

}  // namespace

SharedPrefStore::SharedPrefStore(const std::filesystem::path& folder,
                                 std::shared_ptr<CredentialStore> credentials)
    : values_(load(folder / kFileName), &g_key_file_free),
      credentials_(std::move(credentials)),
      writer_(folder / kFileName) {}

SharedPrefStore::~SharedPrefStore() {
    drain();
}

// The string belongs to the caller and is freed once copied, which readValue does not do.
std::optional<std::string> SharedPrefStore::getString(const char* key) const {
    GError* error = nullptr;
    gchar* value = g_key_file_get_string(values_.get(), kGroup, key, &error);
    if (error) {
        g_error_free(error);
        return std::nullopt;
    }
    std::string text = value;
    g_free(value);
    return text;
}

std::optional<std::int64_t> SharedPrefStore::getInt(const char* key) const {
    return readValue<std::int64_t>(values_.get(), key, g_key_file_get_int64);
}

std::optional<double> SharedPrefStore::getDouble(const char* key) const {
    return readValue<double>(values_.get(), key, g_key_file_get_double);
}

std::optional<bool> SharedPrefStore::getBool(const char* key) const {
    auto value = readValue<gboolean>(values_.get(), key, g_key_file_get_boolean);
    // Tests presence, not truth: a stored false comes back as an optional holding false.
    return value ? std::optional<bool>(*value != FALSE) : std::nullopt;
}

Task<void> SharedPrefStore::set(std::initializer_list<std::pair<const char*, Value>> entries) {
    for (const auto& [key, value] : entries) {
        std::visit(
            [&, key = key](const auto& typed) {
                using T = std::decay_t<decltype(typed)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    g_key_file_set_string(values_.get(), kGroup, key, typed.c_str());
                } else if constexpr (std::is_same_v<T, std::int64_t>) {
                    g_key_file_set_int64(values_.get(), kGroup, key, typed);
                } else if constexpr (std::is_same_v<T, double>) {
                    g_key_file_set_double(values_.get(), kGroup, key, typed);
                } else {
                    // Only bool is left here; a type added to Value needs its own branch above.
                    g_key_file_set_boolean(values_.get(), kGroup, key, typed);
                }
            },
            value);
    }
    return writeOut();
}

Task<void> SharedPrefStore::clear() {
    values_.reset(g_key_file_new());
    return writeOut();
}

Task<void> SharedPrefStore::writeOut() {
    gsize length = 0;
    gchar* data = g_key_file_to_data(values_.get(), &length, nullptr);
    // The writer gets its own snapshot, so later changes to the key file cannot reach a write in
    // progress.
    std::string contents(data, length);
    g_free(data);
    return writer_.write(std::move(contents));
}

void SharedPrefStore::drain() {
    writer_.drain();
    credentials_->drain();
}

}  // namespace pos
