/*
 * Maps a method and path to one of the till's operations through a fixed table. routeApi strips
 * the prefix and tries the rows in order with matches, which also reads the number out of paths
 * that carry one. endpointNames draws on the same table, so a new row becomes routable and known
 * by name together.
 */
#include "endpoint.h"

#include <charconv>

namespace pos::backoffice {

namespace {

struct Entry {
    const char* method;
    const char* path;  // after the prefix; "{id}" stands for a whole number
    const char* name;
    // Only handed on in the Endpoint; routing does not check it.
    bool needsLogin;
};

const Entry kEntries[] = {
    {"GET", "splashdata", "splashData", false},
    {"POST", "login", "loginPage", false},
    {"GET", "dashboard", "shopData", true},
    {"GET", "session", "shopSession", true},
    {"GET", "categories", "getCategories", true},
    {"GET", "pricelists", "getPriceListData", true},
    {"GET", "payment/method", "payments", true},
    {"GET", "products", "getProducts", true},
    {"GET", "product/uom", "getUOM", true},
    {"GET", "customers", "getCustomers", true},
    {"POST", "customer/create", "createCustomer", true},
    {"PUT", "customer/update/{id}", "editCustomer", true},
    {"POST", "sync/orders", "orderSync", true},
    {"GET", "{id}/cashOpen", "getCashOpen", true},
    {"POST", "{id}/cashOpen", "setCashOpen", true},
    {"GET", "{id}/cashClose", "getCashClose", true},
    {"POST", "{id}/cashClose", "setCashClose", true},
};

// The whole text must be a number that fits: "12x", an empty text and an overflowing number give
// nothing.
std::optional<std::int64_t> readId(std::string_view text) {
    std::int64_t value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Matches the path against a pattern; sets the id when the pattern has one.
bool matches(std::string_view pattern, std::string_view path, std::optional<std::int64_t>& id) {
    const auto hole = pattern.find("{id}");
    if (hole == std::string_view::npos) {
        return pattern == path;
    }
    const auto before = pattern.substr(0, hole);
    const auto after = pattern.substr(hole + 4);
    // Requiring more than the fixed parts leaves at least one character for the id and keeps the
    // subtraction below from wrapping. For "{id}/cashOpen", the path "12/cashOpen" has 11
    // characters against 9 fixed ones, leaving "12".
    if (path.size() <= before.size() + after.size() || !path.starts_with(before) ||
        !path.ends_with(after)) {
        return false;
    }
    id = readId(path.substr(before.size(), path.size() - before.size() - after.size()));
    return id.has_value();
}

}  // namespace

Route routeApi(const std::string& method, const std::string& path) {
    Route route;
    std::string_view rest(path);
    if (!rest.starts_with(kApiPrefix)) {
        return route;
    }
    rest.remove_prefix(std::string_view(kApiPrefix).size());
    for (const auto& entry : kEntries) {
        std::optional<std::int64_t> id;
        if (!matches(entry.path, rest, id)) {
            continue;
        }
        if (method != entry.method) {
            // The search goes on because a later row may hold the same path with the right method.
            // A POST to "5/cashOpen" first meets the GET row, then is found in the next; without
            // such a row, WrongMethod stands.
            route.status = Route::Status::WrongMethod;
            continue;
        }
        route.status = Route::Status::Found;
        route.endpoint = Endpoint{entry.name, entry.needsLogin, id};
        return route;
    }
    return route;
}

const std::vector<std::string>& endpointNames() {
    // Built once, on the first call, so the returned reference stays valid while the program runs.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const auto& entry : kEntries) {
            // Compares with the previous name only, so rows sharing a name must stand together to
            // be listed once.
            if (all.empty() || all.back() != entry.name) {
                all.emplace_back(entry.name);
            }
        }
        // It has no row in the table, so routeApi does not return it, but Fault::parse accepts it
        // through this list.
        all.emplace_back("image");
        return all;
    }();
    return names;
}

}  // namespace pos::backoffice
