/*
 * Fills a Settings from a key file by walking one table that ties a group and key to a member. The
 * member's type picks the reader, so text, whole numbers and flags have their own rules for bad
 * values. A bad value costs only its own setting, while a file that fails to load leaves all the
 * defaults. configFile only chooses the path; load does the reading.
 */
#include "helper/settings.h"

#include <glib.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <variant>

namespace pos {

namespace {

struct SettingKey {
    const char* group;
    const char* name;
    // The alternative held here is what load() tests to pick a reader, so a member of a fourth
    // type needs a new alternative and a new branch there.
    std::variant<std::string Settings::*, int Settings::*, bool Settings::*> field;
};

// Every key of the settings file; a new setting is one line here and one member above.
const SettingKey kKeys[] = {
    {"server", "base_url", &Settings::serverBaseUrl},
    {"server", "api_credential", &Settings::apiCredential},
    {"server", "connect_timeout_s", &Settings::connectTimeoutSeconds},
    {"server", "timeout_s", &Settings::timeoutSeconds},
    {"server", "order_timeout_s", &Settings::orderTimeoutSeconds},
    {"server", "max_reply_bytes", &Settings::maxReplyBytes},
    {"login", "user", &Settings::loginUser},
    {"login", "password", &Settings::loginPassword},
    {"shop", "phone", &Settings::shopPhone},
    {"shop", "web", &Settings::shopWeb},
    {"sale", "max_amount", &Settings::maxAmount},
    {"scanner", "max_key_gap_ms", &Settings::scannerMaxKeyGapMs},
    {"scanner", "max_straggler_ms", &Settings::scannerMaxStragglerMs},
    {"scanner", "min_length", &Settings::scannerMinLength},
    {"printer", "device", &Settings::printerDevice},
    {"printer", "columns", &Settings::printerColumns},
    {"printer", "cash_drawer", &Settings::printerCashDrawer},
    {"printer", "timeout_s", &Settings::printerTimeoutSeconds},
    {"printer", "check_status", &Settings::printerCheckStatus},
};

using KeyFile = std::unique_ptr<GKeyFile, decltype(&g_key_file_free)>;

// A null result covers a missing key as well as a value GLib cannot convert; both leave the member
// as it was, without a message. The returned text is a copy that must be freed.
void readText(GKeyFile* file, const SettingKey& key, std::string Settings::*field,
              Settings& settings) {
    if (gchar* value = g_key_file_get_string(file, key.group, key.name, nullptr)) {
        settings.*field = value;
        g_free(value);
    }
}

// Takes only values from 1 up. With columns=0 or columns=abc, printerColumns stays 48 and a line
// on stderr names the key and the number used instead.
void readWhole(GKeyFile* file, const SettingKey& key, int Settings::*field, Settings& settings,
               const std::filesystem::path& path) {
    // A key left out is normal. Without this test the read below would fail for it and report a
    // bad value.
    if (!g_key_file_has_key(file, key.group, key.name, nullptr)) {
        return;
    }
    GError* error = nullptr;
    const gint value = g_key_file_get_integer(file, key.group, key.name, &error);
    if (error || value <= 0) {
        g_printerr("%s: [%s] %s is not a whole number above 0; using %d\n", path.c_str(), key.group,
                   key.name, settings.*field);
        g_clear_error(&error);
        return;
    }
    settings.*field = value;
}

void readFlag(GKeyFile* file, const SettingKey& key, bool Settings::*field, Settings& settings,
              const std::filesystem::path& path) {
    if (!g_key_file_has_key(file, key.group, key.name, nullptr)) {
        return;
    }
    GError* error = nullptr;
    const gboolean value = g_key_file_get_boolean(file, key.group, key.name, &error);
    // A failed read also returns FALSE, so only the error tells a bad value from a real false.
    if (error) {
        g_printerr("%s: [%s] %s is neither true nor false; using %s\n", path.c_str(), key.group,
                   key.name, settings.*field ? "true" : "false");
        g_clear_error(&error);
        return;
    }
    settings.*field = value;
}

// The first line the key file reader refuses, found by reading ever longer beginnings of the
// file, so the reason names it whatever the reader's own words are; 0 when no line is at fault.
int faultyLine(const std::filesystem::path& path) {
    gchar* contents = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr)) {
        return 0;
    }
    const std::string text(contents, length);
    g_free(contents);
    std::size_t end = 0;
    for (int line = 1; end < text.size(); ++line) {
        end = std::min(text.find('\n', end), text.size() - 1) + 1;
        // Each beginning gets a fresh key file and is parsed from the top, so the work grows with
        // the square of the line count; it is done only after a load has failed.
        KeyFile beginning(g_key_file_new(), &g_key_file_free);
        if (!g_key_file_load_from_data(beginning.get(), text.data(), end, G_KEY_FILE_NONE,
                                       nullptr)) {
            return line;
        }
    }
    return 0;
}

}  // namespace

Settings Settings::load(const std::filesystem::path& path) {
    Settings settings;
    KeyFile file(g_key_file_new(), &g_key_file_free);
    GError* error = nullptr;
    if (!g_key_file_load_from_file(file.get(), path.c_str(), G_KEY_FILE_NONE, &error)) {
        // A missing file is a valid state and leaves problem empty; other failures, such as a
        // refused line or no read permission, fill it.
        if (!g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOENT)) {
            const int line = faultyLine(path);
            settings.problem = path.string() +
                               (line > 0 ? ", line " + std::to_string(line) : std::string()) +
                               ": " + error->message;
            g_printerr("Cannot read the settings file %s. Starting without settings.\n",
                       settings.problem.c_str());
        }
        g_error_free(error);
        // Nothing from a half-good file is used: settings still holds the defaults here, even when
        // the lines before the faulty one were fine.
        return settings;
    }
    for (const SettingKey& key : kKeys) {
        if (auto* text = std::get_if<std::string Settings::*>(&key.field)) {
            readText(file.get(), key, *text, settings);
        } else if (auto* whole = std::get_if<int Settings::*>(&key.field)) {
            readWhole(file.get(), key, *whole, settings, path);
        } else {
            readFlag(file.get(), key, std::get<bool Settings::*>(key.field), settings, path);
        }
    }
    return settings;
}

std::filesystem::path Settings::configFile() {
    // A path given this way is returned without checking that it exists, so a mistyped one leads
    // to the defaults and not to another file. A variable set to an empty text counts as unset.
    if (const char* configured = std::getenv("RALMOPOS_CONFIG"); configured && *configured) {
        return configured;
    }
    std::filesystem::path userFolder;
    // HOME is looked at only when XDG_CONFIG_HOME gives nothing; the two folders are not tried in
    // turn.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        userFolder = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        userFolder = std::filesystem::path(home) / ".config";
    }
    if (!userFolder.empty()) {
        auto userFile = userFolder / "ralmopos" / "ralmopos.conf";
        std::error_code error;
        // The overload with an error code does not throw, so a folder that cannot be examined
        // falls through to the system-wide path.
        if (std::filesystem::exists(userFile, error)) {
            return userFile;
        }
    }
    return "/etc/ralmopos/ralmopos.conf";
}

}  // namespace pos
