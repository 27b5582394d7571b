/*
 * Serves the till's customer list and stores customers created or edited there. Both writes pass
 * through readForm, which turns the JSON body into a CustomerForm and throws BadRequest before any
 * row is touched; a form without a name is answered with a 400 refusal instead. The list finds its
 * pages and its total through customerIds_, and create appends each new id there so that both take
 * it in. An update changes no id and leaves that index alone.
 */
#include "customer_service.h"

#include <optional>

#include "database.h"
#include "shop_session.h"

namespace pos::backoffice {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// The form the till sends: texts as typed, and the chosen country's id (0 for none).
struct CustomerForm {
    // A text missing from the request is empty here, so an update overwrites the stored column
    // with an empty text instead of keeping the old one.
    std::string name, email, phone, street, city, zip, barcode, vat;
    // Has no value for a missing, null or zero id; a value set by readForm has been found in the
    // countries table.
    std::optional<std::int64_t> countryId;
};

// A missing key and a null both read as an empty text, while a value of another type throws with
// the key in the message.
std::string readText(const json& body, const char* key) {
    if (!body.contains(key) || body[key].is_null()) {
        return {};
    }
    if (!body[key].is_string()) {
        throw BadRequest(std::string("\"") + key + "\" must be a text");
    }
    return body[key].get<std::string>();
}

CustomerForm readForm(Database& db, const ApiRequest& request) {
    // With exceptions switched off, malformed JSON yields a discarded value that is not an object,
    // so it gets the same BadRequest as a body such as "[]".
    auto body = json::parse(request.body, nullptr, false);
    if (!body.is_object()) {
        throw BadRequest("the body must be a JSON object");
    }
    // The values are matched to the members by position. All eight are strings, so a changed order
    // here or in CustomerForm would still compile and swap columns silently.
    CustomerForm form{readText(body, "name"),    readText(body, "email"), readText(body, "phone"),
                      readText(body, "street"),  readText(body, "city"),  readText(body, "zip"),
                      readText(body, "barcode"), readText(body, "vat"),   std::nullopt};
    if (body.contains("country_id") && !body["country_id"].is_null()) {
        // Takes integers only: 3 passes, while 3.0 and "3" are refused.
        if (!body["country_id"].is_number_integer()) {
            throw BadRequest("\"country_id\" must be a whole number");
        }
        const auto id = body["country_id"].get<std::int64_t>();
        auto known = db.prepare("SELECT 1 FROM countries WHERE id = ?");
        // Zero means no country and skips the lookup; any other id needs a row in countries.
        if (id != 0 && !known.bindAll(id).step()) {
            throw BadRequest("unknown country " + std::to_string(id));
        }
        if (id != 0) {
            form.countryId = id;
        }
    }
    return form;
}

// Gives JSON false for a NULL column and the number otherwise, so a customer without a country is
// listed with "country_id": false rather than null.
ordered_json orFalse(const Statement& row, int column) {
    if (row.isNull(column)) {
        return false;
    }
    return row.integer(column);
}

}  // namespace

CustomerService::CustomerService(Database& db, bool omitTotals)
    : db_(db), omitTotals_(omitTotals), customerIds_(db, "customers") {}

ApiReply CustomerService::list(const ApiRequest& request) {
    // The result is not used: the query below has no shop filter, so the same customers are listed
    // whatever the shop.
    readShopId(request);
    const Page page = readPage(request);
    auto reply = ApiReply::make(true, "Customers");
    auto customers = ordered_json::array();
    // A page starts at the id found at its offset, so a far page costs what the first does.
    const auto first = customerIds_.at(page.offset);
    auto query = db_.prepare(
        "SELECT id, name, street, state_id, city, vat, country_id, pricelist_id, phone, zip, "
        "email, barcode, mobile, write_date FROM customers WHERE id >= ? ORDER BY id LIMIT ?");
    // An offset beyond the last customer leaves first empty, and the limit of 0 then yields an
    // empty array instead of the start of the list. With ids 4, 7 and 9, offset 1 and limit 2, the
    // page starts at 7 and holds 7 and 9.
    query.bindAll(first.value_or(0), first ? page.limit : 0);
    while (query.step()) {
        ordered_json customer;
        customer["id"] = query.integer(0);
        customer["name"] = query.text(1);
        customer["street"] = query.text(2);
        customer["state_id"] = orFalse(query, 3);
        customer["city"] = query.text(4);
        customer["vat"] = query.text(5);
        customer["country_id"] = orFalse(query, 6);
        // A customer without a price list is reported with list 1, the same one that create
        // stores.
        customer["property_product_pricelist"] = query.isNull(7) ? 1 : query.integer(7);
        customer["phone"] = query.text(8);
        customer["zip"] = query.text(9);
        customer["property_account_position_id"] = false;
        customer["email"] = query.text(10);
        customer["barcode"] = query.text(11);
        customer["mobile"] = query.text(12);
        customer["write_date"] = query.text(13);
        customers.push_back(std::move(customer));
    }
    reply.body["customers"] = std::move(customers);
    // This counts the whole list, not the customers on this page.
    if (!omitTotals_) {
        reply.body["customer_count"] = customerIds_.size();
    }
    return reply;
}

ApiReply CustomerService::create(const ApiRequest& request) {
    const CustomerForm form = readForm(db_, request);
    // A missing or null name has become an empty text in readForm, so it is caught here too.
    if (form.name.empty()) {
        return ApiReply::refusal("A customer needs a name", 400);
    }
    // The values are bound by position and must follow the column list. The form has a single
    // phone number, which fills both phone and mobile, and the price list is fixed at 1.
    db_.prepare(
           "INSERT INTO customers(name, street, city, zip, vat, country_id, pricelist_id, phone, "
           "mobile, email, barcode, write_date) VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?)")
        .bindAll(form.name, form.street, form.city, form.zip, form.vat, form.countryId, form.phone,
                 form.phone, form.email, form.barcode, nowText())
        .run();
    // Must be read before another insert on this connection, which would replace the value.
    const std::int64_t id = db_.lastInsertId();
    customerIds_.append(id);
    auto reply = ApiReply::make(true, "Customer " + form.name + " created");
    reply.body["partner_id"] = id;
    return reply;
}

ApiReply CustomerService::update(std::int64_t customerId, const ApiRequest& request) {
    const CustomerForm form = readForm(db_, request);
    if (form.name.empty()) {
        return ApiReply::refusal("A customer needs a name", 400);
    }
    // Replaces every column the form covers, again with the phone in both phone and mobile. The
    // state and the price list are not in the form and keep their stored values.
    db_.prepare(
           "UPDATE customers SET name = ?, street = ?, city = ?, zip = ?, vat = ?, "
           "country_id = ?, phone = ?, mobile = ?, email = ?, barcode = ?, write_date = ? "
           "WHERE id = ?")
        .bindAll(form.name, form.street, form.city, form.zip, form.vat, form.countryId, form.phone,
                 form.phone, form.email, form.barcode, nowText(), customerId)
        .run();
    // SQLite counts the rows an UPDATE matched even when their values stay the same, so zero means
    // that the id does not exist, not that nothing was different.
    ApiReply reply = db_.changes() == 0
                         ? ApiReply::refusal("No customer " + std::to_string(customerId), 404)
                         : ApiReply::make(true, "Customer " + form.name + " updated");
    // The id goes into the 404 refusal as well as the success reply.
    reply.body["partner_id"] = customerId;
    return reply;
}

}  // namespace pos::backoffice
