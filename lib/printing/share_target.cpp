/*
 * Hands a file to the desktop's mail program by either of two routes: the xdg-email helper when it
 * is on the path, otherwise a mailto link opened with the default program. A failure to start
 * either becomes a std::runtime_error.
 */
#include "printing/share_target.h"

#include <gio/gio.h>

#include <stdexcept>
#include <string>

namespace pos {
namespace {

// Takes over the GError: its text is copied before it is freed, so the caller must not use the
// pointer again.
std::runtime_error failure(const char* what, GError* error) {
    std::string message = std::string(what) + (error ? error->message : "unknown error");
    g_clear_error(&error);
    return std::runtime_error(message);
}

}  // namespace

bool ShareTarget::available() {
    GAppInfo* mail = g_app_info_get_default_for_uri_scheme("mailto");
    if (!mail) {
        return false;
    }
    g_object_unref(mail);
    return true;
}

void ShareTarget::share(const std::filesystem::path& file) {
    GError* error = nullptr;
    // The desktop's helper knows how each mail program takes an attachment; without it, the mail
    // program gets the attachment in its link.
    if (gchar* helper = g_find_program_in_path("xdg-email")) {
        const gchar* argv[] = {helper, "--attach", file.c_str(), nullptr};
        const gboolean started = g_spawn_async(nullptr, const_cast<gchar**>(argv), nullptr,
                                               G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &error);
        g_free(helper);
        if (!started) {
            throw failure("The receipt could not be shared: ", error);
        }
        return;
    }
    gchar* fileUri = g_filename_to_uri(file.c_str(), nullptr, &error);
    if (!fileUri) {
        throw failure("The receipt could not be shared: ", error);
    }
    // Escaped a second time, so that a character such as & in the file name cannot end the attach
    // value; the %20 of a space becomes %2520.
    gchar* escaped = g_uri_escape_string(fileUri, nullptr, FALSE);
    const std::string link = std::string("mailto:?attach=") + escaped;
    g_free(escaped);
    g_free(fileUri);
    if (!g_app_info_launch_default_for_uri(link.c_str(), nullptr, &error)) {
        throw failure("The receipt could not be shared: ", error);
    }
}

std::filesystem::path ShareTarget::folder() {
    return std::filesystem::path(g_get_user_cache_dir()) / "ralmopos" / "shared";
}

}  // namespace pos
