/*
 * Writes requests, replies and failures to GLib's debug log, masking credential headers and PIN
 * members. The three callbacks first ask whether debug output would be dropped, which saves the
 * parsing and masking when nobody reads it. Header values pass through headerLines and bodies
 * through maskedBody.
 */
#include "networking/http_logger.h"

#include <glib.h>
#include <strings.h>

#include "models/json_fields.h"

namespace pos {
namespace {

constexpr std::string_view kPinKey = "pos_security_pin";

bool debugWanted() {
    return !g_log_writer_default_would_drop(G_LOG_LEVEL_DEBUG, nullptr);
}

bool isCredentialHeader(const std::string& name) {
    return strcasecmp(name.c_str(), "Authorization") == 0 || strcasecmp(name.c_str(), "Login") == 0;
}

std::string headerLines(const HttpHeaders& headers) {
    std::string lines;
    for (const auto& [name, value] : headers) {
        lines += " " + name + ": " + (isCredentialHeader(name) ? HttpLogger::kMask : value) + "\n";
    }
    return lines;
}

// Walks objects and arrays to the full depth and replaces a PIN's whole value, whatever its type.
// The result tells the caller whether the text has to be written anew.
bool maskPins(nlohmann::ordered_json& value) {
    bool masked = false;
    if (value.is_object()) {
        for (auto& [key, member] : value.items()) {
            if (key == kPinKey) {
                member = HttpLogger::kMask;
                masked = true;
            } else {
                // The recursive call stands first on purpose: with the operands swapped, a first
                // hit would skip the remaining members and leave their PINs readable.
                masked = maskPins(member) || masked;
            }
        }
    } else if (value.is_array()) {
        for (auto& element : value) {
            masked = maskPins(element) || masked;
        }
    }
    return masked;
}

}  // namespace

std::string HttpLogger::maskedBody(std::string_view body) {
    // Checked before parsing, so a large body costs no parse just to be logged.
    if (body.size() > kMaxLoggedBody) {
        return "<" + std::to_string(body.size()) + " bytes, too long to log>";
    }
    auto json = parseJsonText(body);
    if (!json) {
        // Unreadable text cannot be masked piece by piece: keep it out when it may hold a PIN.
        return body.find(kPinKey) == std::string_view::npos
                   ? std::string(body)
                   : "<" + std::to_string(body.size()) + " bytes withheld: holds a PIN>";
    }
    // A body without a PIN is logged exactly as it came; only a masked one is written out again
    // from the parsed JSON.
    return maskPins(*json) ? json->dump() : std::string(body);
}

void HttpLogger::onRequest(const HttpRequest& request) {
    if (!debugWanted()) {
        return;
    }
    // The content type is held apart from the header list, so it needs a line of its own.
    std::string contentType =
        request.contentType.empty() ? "" : " content-type: " + request.contentType + "\n";
    g_debug("*** Request ***\nuri: %s\nmethod: %s\nheaders:\n%s%sbody: %s", request.url.c_str(),
            request.method.c_str(), headerLines(request.headers).c_str(), contentType.c_str(),
            maskedBody(request.body).c_str());
}

void HttpLogger::onReply(const HttpRequest& request, const HttpReply& reply) {
    if (!debugWanted()) {
        return;
    }
    g_debug("*** Response ***\nuri: %s\nstatusCode: %u\nheaders:\n%sbody: %s", request.url.c_str(),
            reply.status, headerLines(reply.headers).c_str(), maskedBody(reply.body).c_str());
}

void HttpLogger::onError(const HttpRequest& request, const std::exception& error) {
    if (!debugWanted()) {
        return;
    }
    g_debug("*** Request failed ***\nuri: %s\nerror: %s", request.url.c_str(), error.what());
}

}  // namespace pos
