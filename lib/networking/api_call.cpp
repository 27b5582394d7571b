/*
 * Joins a base URL, an already escaped path and query pairs into one URL. Path pieces and query
 * text have separate escapers, because the path is appended as it stands while the query is
 * escaped only when the URL is built.
 */
#include "networking/api_call.h"

#include <glib.h>

namespace pos {
namespace {

// Everything but unreserved characters is escaped, "." included, so that a piece can never
// become a "." or ".." step of the path.
std::string escapePiece(const std::string& value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    // Unsigned, so that a byte above 0x7F shifts to an index within 0 to 15; "a/b" becomes
    // "a%2Fb".
    for (unsigned char c : value) {
        if (g_ascii_isalnum(c) || c == '-' || c == '_' || c == '~') {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            escaped += kHex[c >> 4];
            escaped += kHex[c & 0xF];
        }
    }
    return escaped;
}

std::string escapeQuery(const std::string& value) {
    char* escaped = g_uri_escape_string(value.c_str(), nullptr, FALSE);
    std::string text(escaped);
    g_free(escaped);
    return text;
}

}  // namespace

std::string ApiCall::pathPiece(const std::string& value) {
    return escapePiece(value);
}

std::string ApiCall::url(const std::string& base) const {
    std::string url = base;
    // The path brings its own leading slash, so one at the end of the base would be doubled.
    if (!url.empty() && url.back() == '/') {
        url.pop_back();
    }
    url += path;
    char separator = '?';
    for (const auto& [name, value] : query) {
        url += separator + escapeQuery(name) + "=" + escapeQuery(value);
        separator = '&';
    }
    return url;
}

}  // namespace pos
