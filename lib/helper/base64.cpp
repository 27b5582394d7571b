/*
 * Wraps GLib's Base64 functions for C++ strings and makes decoding strict. base64Decode() hands
 * text to GLib only after isWellFormed() has passed it; encoding takes any bytes and needs no
 * check. The buffers GLib allocates are released with g_free through unique_ptr.
 */
#include "helper/base64.h"

#include <glib.h>

#include <memory>

namespace pos {
namespace {

bool isAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

// GLib's decoder skips characters it does not know, so the text is checked first.
bool isWellFormed(std::string_view text) {
    if (text.size() % 4 != 0) {
        return false;
    }
    std::size_t padding = 0;
    // At most two "=" count as padding. A third is left to the alphabet check below, so "QQ=="
    // passes and "Q===" fails.
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') {
        ++padding;
    }
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        if (!isAlphabet(text[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string base64Encode(std::string_view bytes) {
    std::unique_ptr<gchar, decltype(&g_free)> encoded(
        g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size()), &g_free);
    return encoded.get();
}

std::optional<std::string> base64Decode(std::string_view text) {
    if (!isWellFormed(text)) {
        return std::nullopt;
    }
    if (text.empty()) {
        return std::string();
    }
    // g_base64_decode needs a NUL-terminated string, which a string_view does not promise.
    const std::string terminated(text);
    gsize length = 0;
    std::unique_ptr<guchar, decltype(&g_free)> decoded(g_base64_decode(terminated.c_str(), &length),
                                                       &g_free);
    return std::string(reinterpret_cast<const char*>(decoded.get()), length);
}

}  // namespace pos
