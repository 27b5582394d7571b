/*
 * Reads whole-number query parameters. readPage() and readShopId() share readWhole(), which
 * returns nullopt for an absent parameter, leaving the caller to default or reject it, and throws
 * BadRequest for a malformed one.
 */
#include "api_request.h"

#include "decimal_text.h"

namespace pos::backoffice {

std::optional<std::string> ApiRequest::queryValue(const std::string& name) const {
    for (const auto& [key, value] : query) {
        // The first match wins: offset=5&offset=9 gives 5.
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

namespace {

std::optional<std::int64_t> readWhole(const ApiRequest& request, const std::string& name) {
    auto text = request.queryValue(name);
    if (!text) {
        return std::nullopt;
    }
    auto value = parseWhole(*text);
    if (!value) {
        throw BadRequest("\"" + name + "\" must be a whole number, not \"" + *text + "\"");
    }
    return *value;
}

}  // namespace

Page readPage(const ApiRequest& request) {
    Page page;
    if (auto offset = readWhole(request, "offset")) {
        page.offset = *offset;
    }
    if (auto limit = readWhole(request, "limit")) {
        page.limit = *limit;
    }
    // Out-of-range limits are refused, not clamped: 0 and 1001 both throw.
    if (page.limit < 1 || page.limit > 1000) {
        throw BadRequest("\"limit\" must be 1 to 1000");
    }
    return page;
}

std::int64_t readShopId(const ApiRequest& request) {
    auto id = readWhole(request, "config_id");
    if (!id) {
        throw BadRequest("\"config_id\" is required");
    }
    return *id;
}

}  // namespace pos::backoffice
