/*
 * Takes a batch of orders as a JSON body and stores each new one with its payments. sync() checks
 * the envelope first, then the orders, and then writes them in one transaction. The small readers
 * above it decide per field whether bad input rejects the request with BadRequest or counts as
 * absent. An order id that is already stored is counted and skipped, so the same batch can be sent
 * again.
 */
#include "order_service.h"

#include <cstdlib>
#include <optional>

#include "database.h"
#include "decimal_text.h"
#include "shop_session.h"

namespace pos::backoffice {

using nlohmann::json;

namespace {

// "amount_total" travels as a decimal text; a number is taken too.
double readAmountTotal(const json& order) {
    // A missing key gives a null value here, which matches neither branch below and ends in the
    // BadRequest.
    const auto& total = order.value("amount_total", json());
    if (total.is_number()) {
        return total.get<double>();
    }
    if (total.is_string()) {
        const std::string text = total.get<std::string>();
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        // strtod stops at the first character it cannot use, so the end pointer must have reached
        // the end of the text: "12.50" passes, "12.50 x" does not. The empty text needs its own
        // test, since there the end pointer matches too.
        if (!text.empty() && end == text.c_str() + text.size()) {
            return value;
        }
    }
    throw BadRequest("\"amount_total\" must be a decimal text");
}

// A missing or null field counts as 0; a value of another type, such as the text "5", is refused.
double readNumber(const json& object, const char* key) {
    if (!object.contains(key) || object[key].is_null()) {
        return 0.0;
    }
    if (!object[key].is_number()) {
        throw BadRequest(std::string("\"") + key + "\" must be a number");
    }
    return object[key].get<double>();
}

// A wrong type reads as absent instead of failing. The caller decides what that means: it rejects
// a payment without "payment_id" but accepts an order without "partner_id".
std::optional<std::int64_t> readOptionalId(const json& object, const char* key) {
    if (!object.contains(key) || !object[key].is_number()) {
        return std::nullopt;
    }
    return object[key].get<std::int64_t>();
}

// Accepts 3 as well as "3". Anything else leaves the id empty and the request still goes through.
std::optional<std::int64_t> readConfigId(const json& envelope) {
    if (!envelope.contains("config_id")) {
        return std::nullopt;
    }
    const auto& id = envelope["config_id"];
    if (id.is_number_integer()) {
        return id.get<std::int64_t>();
    }
    if (id.is_string()) {
        if (auto value = parseWhole(id.get<std::string>())) {
            return *value;
        }
    }
    return std::nullopt;
}

}  // namespace

OrderService::OrderService(Database& db) : db_(db) {}

ApiReply OrderService::sync(const ApiRequest& request) {
    // With exceptions switched off, malformed text parses to a discarded value. That is not an
    // object either, so both cases get the same answer below.
    const json envelope = json::parse(request.body, nullptr, false);
    if (!envelope.is_object()) {
        throw BadRequest("the body must be a JSON object");
    }
    if (!envelope.contains("session_id") || !envelope["session_id"].is_number_integer()) {
        throw BadRequest("\"session_id\" must be a whole number");
    }
    if (!envelope.contains("orders") || !envelope["orders"].is_array() ||
        envelope["orders"].empty()) {
        throw BadRequest("\"orders\" must hold at least one order");
    }
    const auto sessionId = envelope["session_id"].get<std::int64_t>();
    const auto configId = readConfigId(envelope);

    // Check every order before storing any, so a bad batch stores nothing.
    for (const auto& order : envelope["orders"]) {
        if (!order.is_object() || !order.contains("id") || !order["id"].is_string() ||
            order["id"].get<std::string>().empty()) {
            throw BadRequest("every order needs a text \"id\"");
        }
        // Called for its exception alone; the value is read again when the order is stored.
        readAmountTotal(order);
        for (const auto& payment : order.value("payment_ids", json::array())) {
            // The storing loop dereferences this id without a test and relies on this check.
            if (!payment.is_object() || !readOptionalId(payment, "payment_id")) {
                throw BadRequest("every payment needs a \"payment_id\"");
            }
            readNumber(payment, "amount");
        }
    }

    // Covers the whole batch: orders and payments become permanent together at commit().
    Transaction transaction(db_);
    auto insertOrder = db_.prepare(
        "INSERT OR IGNORE INTO orders(id, name, session_id, config_id, partner_id, amount_total, "
        "amount_paid, amount_return, creation_date, body, received_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    auto insertPayment =
        db_.prepare("INSERT INTO order_payments(order_id, payment_id, amount) VALUES (?, ?, ?)");
    int received = 0;
    int repeated = 0;
    for (const auto& order : envelope["orders"]) {
        const std::string id = order["id"].get<std::string>();
        std::optional<std::string> name;
        if (order.contains("name") && order["name"].is_string()) {
            name = order["name"].get<std::string>();
        }
        std::optional<std::string> created;
        if (order.contains("creation_date") && order["creation_date"].is_string()) {
            created = order["creation_date"].get<std::string>();
        }
        // Besides the columns picked out here, the whole order is kept as JSON text in body. The
        // amounts are rounded to cents before they are stored.
        insertOrder
            .bindAll(
                id, name, sessionId, configId, readOptionalId(order, "partner_id"),
                roundCents(readAmountTotal(order)), roundCents(readNumber(order, "amount_paid")),
                roundCents(readNumber(order, "amount_return")), created, order.dump(), nowText())
            .run();
        // A prepared statement has to be reset before it can take the values of the next order.
        insertOrder.reset();
        // A till re-sends an order it could not confirm: keep the first copy only.
        if (db_.changes() == 0) {
            ++repeated;
            // Skipping the payments matters as well: order_payments has no unique key, so a
            // repeated order would add its payments a second time. An id that occurs twice within
            // one batch takes this path too.
            continue;
        }
        ++received;
        for (const auto& payment : order.value("payment_ids", json::array())) {
            insertPayment
                .bindAll(id, *readOptionalId(payment, "payment_id"),
                         roundCents(readNumber(payment, "amount")))
                .run();
            insertPayment.reset();
        }
    }
    transaction.commit();

    // One new order and two repeated ones give "1 order received, 2 already received before". A
    // batch of repeats alone still succeeds, with "0 orders received" in front.
    std::string message =
        std::to_string(received) + (received == 1 ? " order" : " orders") + " received";
    if (repeated) {
        message += ", " + std::to_string(repeated) + " already received before";
    }
    return ApiReply::make(true, message);
}

}  // namespace pos::backoffice
