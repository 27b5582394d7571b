/*
 * Builds the two-part avatar text from a cashier's name, stepping by whole UTF-8 characters rather
 * than bytes so that accented letters are not cut.
 */
#include "flows/profile/avatar_initials.h"

#include <glib.h>

namespace pos {
namespace {

constexpr const char* kNobody = "JD0";

// The UTF-8 character starting at `at`, or "" at the end.
std::string characterAt(const std::string& text, std::size_t at) {
    // Reached when a name ends in its blank: the position after it equals the size.
    if (at >= text.size()) {
        return "";
    }
    const char* start = text.c_str() + at;
    const char* next = g_utf8_find_next_char(start, nullptr);
    return std::string(start, next ? static_cast<std::size_t>(next - start) : text.size() - at);
}

std::string upper(const std::string& character) {
    // GLib returns a new string that must be freed here; it can be longer than the input, as "ß"
    // becomes "SS".
    gchar* raised = g_utf8_strup(character.c_str(), static_cast<gssize>(character.size()));
    std::string result = raised;
    g_free(raised);
    return result;
}

}  // namespace

std::string avatarInitials(const std::optional<std::string>& name) {
    // Validated first, because the stepping in characterAt relies on well-formed UTF-8.
    if (!name || name->empty() || !g_utf8_validate(name->c_str(), -1, nullptr)) {
        return kNobody;
    }
    const std::string first = characterAt(*name, 0);
    const std::size_t blank = name->find(' ', first.size());
    if (blank == std::string::npos) {
        // "anna" gives "Aa", while "anna berg" gives "Ab" below.
        return upper(first) + first;
    }
    // A blank that ends the name adds nothing.
    return upper(first) + characterAt(*name, blank + 1);
}

}  // namespace pos
