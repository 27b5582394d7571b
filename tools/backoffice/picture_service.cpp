/*
 * Answers an image path by looking up the row's name and drawing a tile for it. The path prefix
 * selects the query, the number before ".png" is the row id, and that id also seeds the colour, so
 * a row keeps its colour between requests. Whatever does not match or exist ends in the one 404 at
 * the bottom.
 */
#include "picture_service.h"

#include <optional>

#include "database.h"
#include "decimal_text.h"
#include "picture_renderer.h"

namespace pos::backoffice {

PictureService::PictureService(Database& db) : db_(db) {}

ApiReply PictureService::picture(const std::string& path) {
    static const std::pair<const char*, const char*> kinds[] = {
        {"/images/products/", "SELECT name FROM products WHERE id = ? AND has_image = 1"},
        {"/images/agents/", "SELECT name FROM agents WHERE id = ?"},
        {"/images/users/", "SELECT name FROM employees WHERE id = ?"},
    };
    for (const auto& [prefix, sql] : kinds) {
        // substr shortens the view when the path is shorter than the prefix, so a short path
        // simply fails the comparison.
        const std::string_view rest =
            std::string_view(path).substr(0, std::string_view(prefix).size());
        if (rest != prefix || !path.ends_with(".png")) {
            continue;
        }
        // The 4 is the length of ".png": "/images/users/3.png" has 19 characters, less 14 and 4
        // leaves "3". The prefix ends in a slash, so it cannot overlap the suffix.
        const std::string idText = path.substr(rest.size(), path.size() - rest.size() - 4);
        const auto id = parseWhole(idText);
        if (!id) {
            // The prefixes exclude one another, so no later entry could match.
            break;
        }
        auto query = db_.prepare(sql);
        if (!query.bindAll(static_cast<std::int64_t>(*id)).step()) {
            break;
        }
        ApiReply reply;
        reply.contentType = "image/png";
        reply.bytes = renderPicturePng(query.text(0), static_cast<std::uint32_t>(*id));
        return reply;
    }
    return ApiReply::httpError(404, "No such picture");
}

}  // namespace pos::backoffice
