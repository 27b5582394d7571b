/*
 * Finds a shop's unclosed session with a query whose columns follow the struct's field order, and
 * formats the local time as text.
 */
#include "shop_session.h"

#include <glib.h>

#include "database.h"

namespace pos::backoffice {

std::optional<ShopSession> ShopSession::active(Database& db, std::int64_t shopId) {
    // If several sessions are unclosed, the highest id wins: of 4 and 7, 7 is returned.
    auto query = db.prepare(
        "SELECT id, shop_id, state, login_number, opening_cash, opening_notes FROM sessions "
        "WHERE shop_id = ? AND state != 'closed' ORDER BY id DESC LIMIT 1");
    if (!query.bindAll(shopId).step()) {
        return std::nullopt;
    }
    return ShopSession{query.integer(0), query.integer(1), query.text(2),
                       query.integer(3), query.real(4),    query.text(5)};
}

std::string nowText() {
    GDateTime* now = g_date_time_new_now_local();
    gchar* text = g_date_time_format(now, "%Y-%m-%d %H:%M:%S");
    std::string result(text);
    g_free(text);
    g_date_time_unref(now);
    return result;
}

}  // namespace pos::backoffice
