/*
 * Takes a request through its checks and on to the service that answers it. handle() compares the
 * API credential first and turns exceptions into HTTP errors; dispatch() then chooses by endpoint
 * name. The order of the names in dispatch() matters, since each check on the way, first the login
 * and then access to the shop, applies to the endpoints below it.
 */
#include "backoffice_api.h"

#include <sodium.h>

#include "database.h"

namespace pos::backoffice {

using nlohmann::ordered_json;

// The database is held by reference here and passed to each service, so it must outlive this
// object.
BackofficeApi::BackofficeApi(Database& db, std::string apiCredential, bool omitTotals)
    : db_(db),
      apiCredential_(std::move(apiCredential)),
      logins_(db),
      shops_(db),
      catalogue_(db, omitTotals),
      customers_(db, omitTotals),
      orders_(db),
      cash_(db) {}

bool BackofficeApi::credentialMatches(const ApiRequest& request) const {
    // The lengths must be equal before the comparison, which reads apiCredential_.size() bytes
    // from both sides.
    if (!request.authorization || request.authorization->size() != apiCredential_.size()) {
        return false;
    }
    // sodium_memcmp takes the same time wherever the first difference lies, so timing does not
    // reveal how much of a guess was right.
    return sodium_memcmp(request.authorization->data(), apiCredential_.data(),
                         apiCredential_.size()) == 0;
}

ApiReply BackofficeApi::handle(const Endpoint& endpoint, const ApiRequest& request) {
    if (!credentialMatches(request)) {
        return ApiReply::httpError(401, "Unauthorized");
    }
    try {
        return dispatch(endpoint, request);
    } catch (const BadRequest& error) {
        return ApiReply::httpError(400, error.what());
    } catch (const std::exception& error) {
        return ApiReply::httpError(500, error.what());
    }
}

ApiReply BackofficeApi::dispatch(const Endpoint& endpoint, const ApiRequest& request) {
    const std::string& name = endpoint.name;
    if (name == "splashData") {
        return splash(request);
    }
    if (name == "loginPage") {
        return login(request);
    }

    // A request without a login is verified as empty text.
    const auto agent = logins_.verify(request.login.value_or(""));
    if (!agent) {
        return ApiReply::refusal("Your login is not valid, please log in again", 401);
    }
    // This endpoint and the next three are answered before a shop id is read, so config_id is not
    // demanded here.
    if (name == "shopData") {
        return shops_.shopList(*agent, request);
    }
    if (name == "orderSync") {
        return orders_.sync(request);
    }
    if (name == "createCustomer") {
        return customers_.create(request);
    }
    if (name == "editCustomer") {
        return customers_.update(*endpoint.pathId, request);
    }

    const bool cashPath = name.starts_with("getCash") || name.starts_with("setCash");
    // Cash endpoints carry the shop id in their path and need pathId to be set. The others take it
    // from config_id, and readShopId() throws when that is missing, which ends as a 400.
    const std::int64_t shopId = cashPath ? *endpoint.pathId : readShopId(request);
    if (!agent->mayOpen(db_, shopId)) {
        return ApiReply::refusal(
            "Shop " + std::to_string(shopId) + " is not open to " + agent->name, 403);
    }
    if (name == "shopSession") {
        return shops_.startSession(shopId, request);
    }
    if (name == "getCategories") {
        return catalogue_.categories(request);
    }
    if (name == "getPriceListData") {
        return catalogue_.priceLists(request);
    }
    if (name == "payments") {
        return catalogue_.paymentMethods(request);
    }
    if (name == "getProducts") {
        return catalogue_.products(request);
    }
    if (name == "getUOM") {
        return catalogue_.units(request);
    }
    if (name == "getCustomers") {
        return customers_.list(request);
    }
    if (name == "getCashOpen") {
        return cash_.openingState(*agent, shopId, request);
    }
    if (name == "setCashOpen") {
        return cash_.open(shopId, request);
    }
    if (name == "getCashClose") {
        return cash_.closingState(*agent, shopId, request);
    }
    if (name == "setCashClose") {
        return cash_.close(shopId, request);
    }
    // Reached by an unknown name only after the login and shop checks have passed.
    return ApiReply::httpError(404, "Not found");
}

ApiReply BackofficeApi::splash(const ApiRequest&) {
    auto reply = ApiReply::make(true, "Welcome");
    auto countries = ordered_json::array();
    auto query = db_.prepare("SELECT id, name, vat_label FROM countries ORDER BY id");
    while (query.step()) {
        // A NULL vat_label is sent as JSON false, not as null or empty text.
        countries.push_back(
            {{"id", query.integer(0)},
             {"name", query.text(1)},
             {"vat_label", query.isNull(2) ? ordered_json(false) : ordered_json(query.text(2))}});
    }
    reply.body["countries"] = std::move(countries);
    // Anyone may fetch this before logging in: the cashiers go without their PINs.
    auto users = ordered_json::array();
    auto employees = db_.prepare("SELECT id, name FROM employees ORDER BY id");
    while (employees.step()) {
        users.push_back({{"id", employees.integer(0)}, {"name", employees.text(1)}});
    }
    reply.body["userst"] = std::move(users);
    reply.body["order_prefix"] = "Order";
    reply.body["syc_order_limit"] = 50;
    return reply;
}

ApiReply BackofficeApi::login(const ApiRequest& request) {
    const auto agent = logins_.verify(request.login.value_or(""));
    if (!agent) {
        return ApiReply::refusal("Wrong login or password", 401);
    }
    return ApiReply::make(true, "Welcome, " + agent->name);
}

}  // namespace pos::backoffice
