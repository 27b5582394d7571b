/*
 * Builds two JSON replies from the database: the shops linked to an agent, with the buttons each
 * one shows, and the start or resumption of one shop's session. Both ask ShopSession::active for
 * the unclosed session, so the list and the start agree on what counts as running. The list only
 * reads; the start writes inside a transaction, commits, and then builds its reply.
 */
#include "shop_service.h"

#include "database.h"
#include "shop_session.h"

namespace pos::backoffice {

using nlohmann::ordered_json;

ShopService::ShopService(Database& db) : db_(db) {}

ApiReply ShopService::shopList(const Agent& agent, const ApiRequest& request) {
    auto reply = ApiReply::make(true, "Shops");
    agent.writeFields(reply.body, request.baseUrl);
    auto shops = ordered_json::array();
    // The inner join drops shops not linked to the agent; the left join keeps a shop without a
    // currency, with its currency columns null.
    auto query = db_.prepare(
        "SELECT s.id, s.name, c.id, c.symbol, c.position, c.decimal_places FROM shops s "
        "JOIN agent_shops a ON a.shop_id = s.id LEFT JOIN currencies c ON c.id = s.currency_id "
        "WHERE a.agent_id = ? ORDER BY s.id");
    query.bindAll(agent.id);
    while (query.step()) {
        const auto session = ShopSession::active(db_, query.integer(0));
        ordered_json shop;
        // The buttons follow the session: a new one when none runs, resume and close otherwise.
        if (session) {
            // Any unclosed state other than "opened" shows as opening control. Without a session
            // the key is left out altogether.
            shop["status"] = session->state == "opened" ? "In progress" : "Opening control";
        }
        shop["id"] = query.integer(0);
        shop["name"] = query.text(1);
        shop["display_button_new"] = !session.has_value();
        shop["display_button_resume"] = session.has_value();
        shop["display_button_close"] = session.has_value();
        auto currencies = ordered_json::array();
        // A null currency id means the join found none, and "currency" goes out as an empty array
        // instead of a record of nulls.
        if (!query.isNull(2)) {
            currencies.push_back({{"id", query.integer(2)},
                                  {"symbol", query.text(3)},
                                  {"position", query.text(4)},
                                  {"decimal_places", query.integer(5)}});
        }
        shop["currency"] = std::move(currencies);
        shops.push_back(std::move(shop));
    }
    reply.body["pos_config"] = std::move(shops);
    return reply;
}

ApiReply ShopService::startSession(std::int64_t shopId, const ApiRequest& request) {
    auto shop = db_.prepare(
        "SELECT cash_control, to_invoice, receipt_header, receipt_footer FROM shops WHERE id = ?");
    // The row stays current after this step, and its columns are read again for the new session's
    // state and for the reply's config.
    if (!shop.bindAll(shopId).step()) {
        return ApiReply::refusal("Unknown shop", 404);
    }

    Transaction transaction(db_);
    auto session = ShopSession::active(db_, shopId);
    if (session) {
        db_.prepare("UPDATE sessions SET login_number = login_number + 1 WHERE id = ?")
            .bindAll(session->id)
            .run();
        // Keeps the copy in step with the updated row: a stored 1 becomes 2, and the reply says 2
        // without a second read.
        ++session->loginNumber;
    } else {
        // A nonzero cash_control starts the session in "opening_control"; zero opens it directly.
        // Either way the login number starts at 1.
        db_.prepare(
               "INSERT INTO sessions(shop_id, state, login_number, opening_cash, opened_at) "
               "VALUES (?, ?, 1, 0, ?)")
            .bindAll(shopId, shop.integer(0) ? "opening_control" : "opened", nowText())
            .run();
        // Reading the row back supplies its new id. Both starting states count as unclosed, so the
        // look-up finds it, and the reply below relies on that.
        session = ShopSession::active(db_, shopId);
    }
    transaction.commit();

    auto reply = ApiReply::make(true, "Session " + std::to_string(session->id));
    reply.body["session_id"] = session->id;
    reply.body["login_number"] = session->loginNumber;
    reply.body["config"] = {{"to_invoice", shop.integer(1) != 0},
                            {"receipt_header", shop.text(2)},
                            {"receipt_footer", shop.text(3)}};
    auto users = ordered_json::array();
    auto query = db_.prepare(
        "SELECT e.id, e.name, e.pin FROM employees e JOIN shop_employees s "
        "ON s.employee_id = e.id WHERE s.shop_id = ? ORDER BY e.id");
    query.bindAll(shopId);
    while (query.step()) {
        ordered_json user;
        user["id"] = query.integer(0);
        user["name"] = query.text(1);
        // An employee without a PIN gets JSON false, while a stored PIN goes out as a string.
        user["pos_security_pin"] =
            query.isNull(2) ? ordered_json(false) : ordered_json(query.text(2));
        user["agentProfileImage"] =
            request.baseUrl + "/images/users/" + std::to_string(query.integer(0)) + ".png";
        users.push_back(std::move(user));
    }
    reply.body["users"] = std::move(users);
    return reply;
}

}  // namespace pos::backoffice
