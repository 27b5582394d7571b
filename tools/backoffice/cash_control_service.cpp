/*
 * Guides a shop's session through its two cash counts and works out what the drawer should hold.
 * openingState and closingState only read and describe, while open and close check the posted
 * count and write it to the sessions row. A session in state 'opening_control' becomes 'opened'
 * through open, and close sets it to 'closed'; its closing cash is then what openingState proposes
 * for the next session. Both closing calls take their figures from takings, so the expected cash
 * shown and the one reported on closing are computed the same way. Malformed input throws
 * BadRequest, whereas a request that does not fit the session's state gets an ordinary refusal.
 */
#include "cash_control_service.h"

#include <optional>
#include <vector>

#include "database.h"
#include "decimal_text.h"
#include "shop_session.h"

namespace pos::backoffice {

using nlohmann::json;
using nlohmann::ordered_json;

// The sums of one session, computed afresh from its orders and payments by takings and never
// stored.
struct CashControlService::Takings {
    struct Method {
        std::int64_t id = 0;
        std::string name;
        std::string type;
        // For the cash method this is net of change; for the others it is the plain sum of
        // payments.
        double amount = 0;
        // Counts payment rows, so an order paid in two parts by the same method adds two.
        std::int64_t number = 0;
    };
    std::int64_t orderCount = 0;
    double orderTotal = 0;
    double paid = 0;      // tendered less change, every method
    double payLater = 0;  // put on customer accounts
    // The method that stands for the drawer; empty when the shop has no method of type "cash".
    std::optional<Method> cash;
    std::vector<Method> others;
    // Opening cash plus the net cash payments; just the opening cash without a cash method.
    double expectedCash = 0;
};

namespace {

// Parsing does not throw, so broken JSON and valid JSON of another type, such as an array, end in
// the same BadRequest.
json readBody(const ApiRequest& request) {
    auto body = json::parse(request.body, nullptr, false);
    if (!body.is_object()) {
        throw BadRequest("the body must be a JSON object");
    }
    return body;
}

// Requires a JSON number: "12.5" in quotes is refused, zero is accepted. The amount is returned
// unrounded, and callers round it before storing.
double readAmount(const json& body, const char* key) {
    if (!body.contains(key) || !body[key].is_number()) {
        throw BadRequest(std::string("\"") + key + "\" must be a number");
    }
    const double amount = body[key].get<double>();
    if (amount < 0) {
        throw BadRequest(std::string("\"") + key + "\" cannot be negative");
    }
    return amount;
}

struct ShopFacts {
    bool exists = false;
    bool cashControl = false;
    std::string name;
    // Empty when the column is null, which is kept apart from a limit of zero.
    std::optional<double> authorizedDiff;
};

// An id with no row gives the defaults, so callers treat such a shop as one without cash control
// and with an empty name.
ShopFacts shopFacts(Database& db, std::int64_t shopId) {
    auto query = db.prepare("SELECT cash_control, name, authorized_diff FROM shops WHERE id = ?");
    if (!query.bindAll(shopId).step()) {
        return {};
    }
    return {true, query.integer(0) != 0, query.text(1), query.optionalReal(2)};
}

}  // namespace

CashControlService::CashControlService(Database& db) : db_(db) {}

// Lists the denominations by ascending value, each with a starting quantity of 0 for the count.
// Both state replies share it.
ordered_json CashControlService::coinList() {
    auto coins = ordered_json::array();
    auto query = db_.prepare("SELECT id, value, name FROM coins ORDER BY value");
    while (query.step()) {
        coins.push_back({{"id", query.integer(0)},
                         {"value", query.real(1)},
                         {"name", query.text(2)},
                         {"initialValue", 0}});
    }
    return coins;
}

// Returns the count as JSON text, ready to be stored. A missing member and an explicit false both
// become "false", while null is refused because it is neither an object nor false.
std::string CashControlService::readCoins(const json& body) {
    if (!body.contains("coins") || body["coins"] == false) {
        return "false";
    }
    const auto& coins = body["coins"];
    if (!coins.is_object()) {
        throw BadRequest("\"coins\" must be an object or false");
    }
    auto known = db_.prepare("SELECT 1 FROM coins WHERE id = ?");
    for (const auto& [id, quantity] : coins.items()) {
        // Keys of a JSON object are text, so the id is parsed first and then looked up; either
        // failure means an unknown denomination.
        auto coinId = parseWhole(id);
        if (!coinId || !known.bindAll(static_cast<std::int64_t>(*coinId)).step()) {
            throw BadRequest("unknown denomination \"" + id + "\"");
        }
        // The statement is reused for each key and has to be reset before it can be bound again.
        known.reset();
        // Zero is a valid quantity, but 2.0 is not, as the JSON type must be integer.
        if (!quantity.is_number_integer() || quantity.get<long long>() < 0) {
            throw BadRequest("the count of denomination " + id + " must be a whole number");
        }
    }
    return coins.dump();
}

CashControlService::Takings CashControlService::takings(const ShopSession& session) {
    Takings result;
    // SQLite's total() gives 0.0 over no rows where sum() would give null, so a session without
    // orders needs no special case.
    auto orders = db_.prepare(
        "SELECT count(*), total(amount_total), total(amount_paid - amount_return) FROM orders "
        "WHERE session_id = ?");
    orders.bindAll(session.id).step();
    result.orderCount = orders.integer(0);
    result.orderTotal = roundCents(orders.real(1));
    result.paid = roundCents(orders.real(2));

    // Subqueries per method keep methods without any payment in the result, with zero amounts. The
    // numbered parameters let the session id be bound once and used twice.
    auto methods = db_.prepare(
        "SELECT m.id, m.name, m.type, "
        " (SELECT total(p.amount) FROM order_payments p JOIN orders o ON o.id = p.order_id "
        "  WHERE o.session_id = ?1 AND p.payment_id = m.id), "
        " (SELECT count(*) FROM order_payments p JOIN orders o ON o.id = p.order_id "
        "  WHERE o.session_id = ?1 AND p.payment_id = m.id) "
        "FROM payment_methods m WHERE m.shop_id = ?2 ORDER BY m.id");
    methods.bindAll(session.id, session.shopId);
    while (methods.step()) {
        Takings::Method method{methods.integer(0), methods.text(1), methods.text(2),
                               methods.real(3), methods.integer(4)};
        // The first cash method by id becomes the drawer. A further one would be listed among the
        // others, without change being deducted.
        if (method.type == "cash" && !result.cash) {
            // Change goes back out of the drawer for orders that took cash.
            auto change = db_.prepare(
                "SELECT total(o.amount_return) FROM orders o WHERE o.session_id = ? AND "
                "o.amount_return > 0 AND EXISTS (SELECT 1 FROM order_payments p "
                "WHERE p.order_id = o.id AND p.payment_id = ?)");
            // The query tests with EXISTS instead of joining, so an order with two cash payments
            // has its change deducted once.
            change.bindAll(session.id, method.id).step();
            method.amount = roundCents(method.amount - change.real(0));
            result.cash = method;
        } else {
            method.amount = roundCents(method.amount);
            // Customer-account payments are summed here and still listed among the other methods.
            if (method.type == "pay_later") {
                result.payLater += method.amount;
            }
            result.others.push_back(method);
        }
    }
    // Rounded again because adding two cent amounts in binary floating point can leave a tiny
    // remainder.
    result.expectedCash =
        roundCents(session.openingCash + (result.cash ? result.cash->amount : 0.0));
    return result;
}

// Replies with the same fields in every case; only the success flag, message, status and proposed
// amount differ. That amount is 0 unless the session was already counted, which shows the stored
// count, or an earlier closed session left a figure.
ApiReply CashControlService::openingState(const Agent& agent, std::int64_t shopId,
                                          const ApiRequest& request) {
    const auto shop = shopFacts(db_, shopId);
    const auto session = ShopSession::active(db_, shopId);
    ApiReply reply;
    double openingCash = 0;
    if (!shop.cashControl) {
        reply = ApiReply::make(false, shop.name + " has no cash control", 200);
    } else if (!session) {
        reply = ApiReply::make(false, "No session is open for " + shop.name, 404);
    } else if (session->state != "opening_control") {
        reply = ApiReply::make(false, "The opening cash of this session is already counted", 200);
        openingCash = session->openingCash;
    } else {
        reply = ApiReply::make(true, "Count the opening cash");
        // Propose what the last session left in the drawer.
        auto last = db_.prepare(
            "SELECT closing_cash FROM sessions WHERE shop_id = ? AND state = 'closed' AND "
            "closing_cash IS NOT NULL ORDER BY id DESC LIMIT 1");
        if (last.bindAll(shopId).step()) {
            openingCash = last.real(0);
        }
    }
    // The branches above assign the whole reply, so fields may be added only from here on or they
    // would be lost.
    agent.writeFields(reply.body, request.baseUrl);
    reply.body["openingCash"] = openingCash;
    reply.body["notes"] = session ? session->openingNotes : "";
    reply.body["available_coins"] = coinList();
    return reply;
}

// The complete body is checked before the shop or session is looked up, so a malformed count is
// reported as such whatever the state of the session.
ApiReply CashControlService::open(std::int64_t shopId, const ApiRequest& request) {
    const json body = readBody(request);
    const double amount = readAmount(body, "openingcash");
    const std::string coins = readCoins(body);
    std::string notes;
    if (body.contains("notes") && !body["notes"].is_null()) {
        if (!body["notes"].is_string()) {
            throw BadRequest("\"notes\" must be a text");
        }
        notes = body["notes"].get<std::string>();
    }
    const auto shop = shopFacts(db_, shopId);
    if (!shop.cashControl) {
        return ApiReply::refusal(shop.name + " has no cash control", 409);
    }
    const auto session = ShopSession::active(db_, shopId);
    if (!session) {
        return ApiReply::refusal("No session is open for " + shop.name, 404);
    }
    // The drawer is counted once, before the first sale; a second count would rewrite it.
    if (session->state != "opening_control") {
        return ApiReply::refusal("The opening cash of this session is already counted", 409);
    }
    // Count, notes and the change of state go into one statement, so the session cannot be
    // 'opened' without its opening cash. The new state is also what makes a second call end in the
    // refusal above.
    db_.prepare(
           "UPDATE sessions SET state = 'opened', opening_cash = ?, opening_notes = ?, "
           "opening_coins = ? WHERE id = ?")
        .bindAll(roundCents(amount), notes, coins, session->id)
        .run();
    return ApiReply::make(true, "Session " + std::to_string(session->id) + " opened with " +
                                    decimalText(roundCents(amount)) + " in the drawer");
}

// Changes nothing in the session, so it can be asked repeatedly while sales go on; each call
// computes the figures again.
ApiReply CashControlService::closingState(const Agent& agent, std::int64_t shopId,
                                          const ApiRequest& request) {
    const auto shop = shopFacts(db_, shopId);
    const auto session = ShopSession::active(db_, shopId);
    // Leaves early because the remaining fields all need a session; the agent's fields are still
    // sent.
    if (!session) {
        auto reply = ApiReply::make(false, "No session is open for " + shop.name, 404);
        agent.writeFields(reply.body, request.baseUrl);
        return reply;
    }
    const Takings figures = takings(*session);
    auto reply = ApiReply::make(true, "Session " + std::to_string(session->id));
    agent.writeFields(reply.body, request.baseUrl);
    // The input block appears only when there is a drawer to count. It is keyed by the payment
    // method's id as text and starts from a count of 0, so with 117.50 expected the difference
    // begins at -117.50.
    if (shop.cashControl && figures.cash) {
        ordered_json input;
        input["counted"] = 0.0;
        input["difference"] = 0.0 - figures.expectedCash;  // never -0.0
        input["number"] = figures.cash->number;
        input["available_coins"] = coinList();
        reply.body["payment_input"] = {{std::to_string(figures.cash->id), std::move(input)}};
    }
    reply.body["orders_details"] = {{"quantity", figures.orderCount},
                                    {"amount", figures.orderTotal}};
    reply.body["payments_amount"] = figures.paid;
    // Each part was rounded already, but their sum may have picked up a floating-point remainder.
    reply.body["pay_later_amount"] = roundCents(figures.payLater);
    reply.body["opening_notes"] = session->openingNotes;
    if (figures.cash) {
        // "amount" includes the opening cash while "payment_amount" is the session's cash payments
        // alone: 117.50 and 17.50 in the example at takings.
        reply.body["default_cash_details"] = {
            {"name", figures.cash->name},      {"amount", figures.expectedCash},
            {"opening", session->openingCash}, {"payment_amount", figures.cash->amount},
            {"moves", ordered_json::array()},  {"id", figures.cash->id}};
    }
    auto others = ordered_json::array();
    for (const auto& method : figures.others) {
        others.push_back({{"name", method.name},
                          {"amount", method.amount},
                          {"number", method.number},
                          {"id", method.id},
                          {"type", method.type}});
    }
    reply.body["other_payment_methods"] = std::move(others);
    reply.body["is_manager"] = agent.isManager;
    // False means that no limit is set, which a client must be able to tell from a limit of 0.
    reply.body["amount_authorized_diff"] =
        shop.authorizedDiff ? ordered_json(*shop.authorizedDiff) : ordered_json(false);
    return reply;
}

// Stores the count whatever it comes to: a difference from the expected cash is reported in the
// message but does not block closing.
ApiReply CashControlService::close(std::int64_t shopId, const ApiRequest& request) {
    const json body = readBody(request);
    const double counted = roundCents(readAmount(body, "amount"));
    const std::string coins = readCoins(body);
    const auto shop = shopFacts(db_, shopId);
    const auto session = ShopSession::active(db_, shopId);
    if (!session) {
        return ApiReply::refusal("No session is open for " + shop.name, 404);
    }
    // Uses the session as loaded before the update, including its opening cash.
    const Takings figures = takings(*session);
    db_.prepare(
           "UPDATE sessions SET state = 'closed', closing_cash = ?, closing_coins = ?, "
           "closed_at = ? WHERE id = ?")
        .bindAll(counted, coins, nowText(), session->id)
        .run();
    std::string message = "Session " + std::to_string(session->id) + " closed";
    // The difference is counted minus expected, so a shortage is negative: 115 counted against
    // 117.50 expected gives -2.50. Shops without cash control get the bare message.
    if (shop.cashControl) {
        message += ": counted " + decimalText(counted) + ", expected " +
                   decimalText(figures.expectedCash) + ", difference " +
                   decimalText(roundCents(counted - figures.expectedCash));
    }
    return ApiReply::make(true, message);
}

}  // namespace pos::backoffice
