/*
 * Turns each API operation into one HTTP request and its reply into a typed record. The operations
 * only describe their call with get, send or page and hand it to read, which builds the URL,
 * awaits the client, checks status and body, then parses the text and builds the record. fetchJson
 * takes the same route but stops at the JSON object. Parsing runs in place or on a worker
 * depending on the size of the body, so whatever is passed to readReply must own its data.
 */
#include "networking/api_client_impl.h"

#include <glib.h>

#include <type_traits>

#include "async/worker_thread.h"
#include "models/json_fields.h"
#include "networking/api_error.h"

namespace pos {
namespace {

// The per-request client has no base URL of its own; the server's comes from the settings.
const std::string kClientBaseUrl;

// Empty text counts as blank too, since the search then finds nothing.
bool blank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos;
}

// Leaves the request's own headers empty, so the client's standing headers apply, apart from a
// content type that the call sets.
HttpRequest requestOf(ApiCall call, std::string url) {
    HttpRequest request;
    request.method = std::move(call.method);
    request.url = std::move(url);
    request.body = std::move(call.body);
    request.contentType = std::move(call.contentType);
    return request;
}

// Replies below this size are read where they arrive: starting a thread costs more than reading
// them. Larger ones are read on a worker so that the window keeps answering meanwhile.
constexpr std::size_t kReadInPlaceBytes = std::size_t{64} * 1024;

// The status is judged before the body, so a 404 without a body is reported as Status with 404. A
// 204 passes the first check and then fails as EmptyBody.
void requireUsable(const HttpReply& reply, const std::string& url) {
    if (reply.status < 200 || reply.status > 299) {
        std::string what = url + " answered with status " + std::to_string(reply.status);
        if (reply.status >= 300 && reply.status <= 399) {
            what += ", a redirect to " + reply.header("Location") + " that is not followed";
        }
        g_debug("%s", what.c_str());
        throw ApiError(ApiError::Kind::Status, reply.status, what);
    }
    if (reply.body.empty()) {
        throw ApiError(ApiError::Kind::EmptyBody, 0, url + " answered without a body");
    }
}

// Safe on any thread.
Json jsonObjectOf(const std::string& body, const std::string& url) {
    std::optional<Json> json = parseJsonText(body);
    // Valid JSON of another shape, such as "[]" or "3", is refused here as well, so callers can
    // rely on an object.
    if (!json || !json->is_object()) {
        throw ApiError(ApiError::Kind::NotJsonObject, 0,
                       url + " answered with a body that is not a JSON object");
    }
    return std::move(*json);
}

// Runs the reading of a reply of that size in place or on a worker; the work must touch nothing
// of the main loop's state.
template <typename Work>
auto readReply(std::size_t size, Work work) -> Task<std::invoke_result_t<Work&>> {
    // A body of 65535 bytes is still read here; one of 65536 goes to the worker.
    if (size < kReadInPlaceBytes) {
        co_return work();
    }
    auto reading = runOnWorkerThread(std::move(work));
    co_return co_await reading;
}

}  // namespace

std::string APIClientImpl::_combineBaseUrls(const std::string& clientBaseUrl,
                                            const std::optional<std::string>& baseUrl) {
    if (!baseUrl || blank(*baseUrl)) {
        return clientBaseUrl;
    }
    // GLib accepts only an absolute URI as valid here, and that needs no resolving. With an empty
    // client base there is nothing to resolve against, so the text is returned as given.
    if (g_uri_is_valid(baseUrl->c_str(), G_URI_FLAGS_NONE, nullptr) || clientBaseUrl.empty()) {
        return *baseUrl;
    }
    char* resolved =
        g_uri_resolve_relative(clientBaseUrl.c_str(), baseUrl->c_str(), G_URI_FLAGS_NONE, nullptr);
    // Null means that GLib could not parse or join the two; the unresolved text is then passed on
    // rather than an error raised.
    if (!resolved) {
        return *baseUrl;
    }
    std::string text(resolved);
    g_free(resolved);
    return text;
}

Task<Json> APIClientImpl::fetchJson(ApiCall call) {
    // The client may be dropped by its caller while the request is in flight.
    auto keepAlive = weak_from_this().lock();
    // Built while the call still holds its path and query, because the next statement moves the
    // call away.
    std::string url = call.url(_combineBaseUrls(kClientBaseUrl, baseUrl_));
    const HttpRequest request = requestOf(std::move(call), std::move(url));
    // The request is const and so goes in as a copy; its URL is needed again after the wait for
    // the check and the error texts.
    HttpReply reply = co_await client_->fetch(request);
    requireUsable(reply, request.url);
    // Taken before the body is moved into the closure below, which leaves the reply without it.
    const std::size_t size = reply.body.size();
    auto read = [body = std::move(reply.body), url = request.url] {
        return jsonObjectOf(body, url);
    };
    // Named: g++ 12 destroys a temporary of `co_return co_await` twice.
    auto reading = readReply(size, std::move(read));
    co_return co_await reading;
}

// Works like fetchJson, but the closure also converts the JSON, so the cost of building many
// records stays off the main loop for large replies.
template <typename Record>
Task<Record> APIClientImpl::read(ApiCall call) {
    // Gives a null pointer rather than throwing when no shared_ptr owns the client; in that case
    // nothing here keeps it alive.
    auto keepAlive = weak_from_this().lock();
    std::string path = call.path;
    std::string url = call.url(_combineBaseUrls(kClientBaseUrl, baseUrl_));
    // The URL is copied into the request, as the local one is still used for the check and then
    // moved into the closure.
    HttpReply reply = co_await client_->fetch(requestOf(std::move(call), url));
    requireUsable(reply, url);
    const std::size_t size = reply.body.size();
    // The record is built where the text is read: a large page is costly to turn into records too.
    auto build = [body = std::move(reply.body), url = std::move(url),
                  path = std::move(path)]() -> Record {
        // Parsed outside the try, so that a NotJsonObject error keeps its kind and is not turned
        // into BadRecord.
        const Json json = jsonObjectOf(body, url);
        try {
            return Record::fromJson(json);
        } catch (const std::exception& error) {
            // Whatever standard exception fromJson throws becomes one BadRecord error, so callers
            // need not know how the models report bad fields.
            throw ApiError(ApiError::Kind::BadRecord, 0,
                           path + " answered with an unreadable reply: " + error.what());
        }
    };
    auto reading = readReply(size, std::move(build));
    co_return co_await reading;
}

namespace {

// Ends with a slash, so the operations give their paths without a leading one: "dashboard" becomes
// "/tessaro/pos/dashboard".
constexpr const char* kPrefix = "/tessaro/pos/";
constexpr const char* kPageSize = "20";

ApiCall get(std::string path, std::vector<std::pair<std::string, std::string>> query = {}) {
    return {"GET", kPrefix + std::move(path), std::move(query)};
}

// The content type stays empty, so a body sent this way goes out under the client's standing
// "content-type" header.
ApiCall send(const char* method, std::string path, std::string body) {
    return {method, kPrefix + std::move(path), {}, std::move(body)};
}

// The offset is passed on as the caller gave it, and the caller has to advance it. Configuration
// "7" at offset "40" ends up as "?config_id=7&offset=40&limit=20".
std::vector<std::pair<std::string, std::string>> page(std::string configId, std::string offset) {
    return {
        {"config_id", std::move(configId)}, {"offset", std::move(offset)}, {"limit", kPageSize}};
}

}  // namespace

Task<SplashResponse> APIClientImpl::splashData() {
    return read<SplashResponse>(get("splashdata"));
}

Task<BaseModel> APIClientImpl::loginPage() {
    // Built by hand because send cannot set a content type. The form type given here replaces the
    // standing one, and the body is empty.
    return read<BaseModel>(
        {"POST", std::string(kPrefix) + "login", {}, "", "application/x-www-form-urlencoded"});
}

Task<LoginResponse> APIClientImpl::shopData() {
    return read<LoginResponse>(get("dashboard"));
}

Task<Session> APIClientImpl::shopSession(std::string configId) {
    return read<Session>(get("session", {{"config_id", std::move(configId)}}));
}

Task<CategoryResponse> APIClientImpl::getCategories(std::string configId, std::string offset) {
    return read<CategoryResponse>(get("categories", page(std::move(configId), std::move(offset))));
}

Task<PriceListResponse> APIClientImpl::getPriceListData(std::string configId) {
    return read<PriceListResponse>(get("pricelists", {{"config_id", std::move(configId)}}));
}

Task<PaymentResponse> APIClientImpl::payments(std::string configId) {
    return read<PaymentResponse>(get("payment/method", {{"config_id", std::move(configId)}}));
}

Task<ProductResponse> APIClientImpl::getProducts(std::string configId, std::string offset) {
    return read<ProductResponse>(get("products", page(std::move(configId), std::move(offset))));
}

Task<UOMResponse> APIClientImpl::getUOM(std::string configId) {
    return read<UOMResponse>(get("product/uom", {{"config_id", std::move(configId)}}));
}

Task<CustomerResponse> APIClientImpl::getCustomers(std::string configId, std::string offset) {
    return read<CustomerResponse>(get("customers", page(std::move(configId), std::move(offset))));
}

Task<AddCustomerResponse> APIClientImpl::createCustomer(std::string body) {
    return read<AddCustomerResponse>(send("POST", "customer/create", std::move(body)));
}

Task<AddCustomerResponse> APIClientImpl::editCustomer(std::string customerId, std::string body) {
    // The id becomes part of the path, which url() does not escape, so it must be escaped here:
    // "12/3" goes out as "12%2F3".
    return read<AddCustomerResponse>(
        send("PUT", "customer/update/" + ApiCall::pathPiece(customerId), std::move(body)));
}

Task<LoginResponse> APIClientImpl::orderSync(std::string body) {
    return read<LoginResponse>(send("POST", "sync/orders", std::move(body)));
}

Task<CashOpen> APIClientImpl::getCashOpen(std::string shopId) {
    // The shop id comes before the endpoint name: shop "5" gives "/tessaro/pos/5/cashOpen".
    // Setting the value uses the same path with POST.
    return read<CashOpen>(get(ApiCall::pathPiece(shopId) + "/cashOpen"));
}

Task<BaseModel> APIClientImpl::setCashOpen(std::string shopId, std::string body) {
    return read<BaseModel>(send("POST", ApiCall::pathPiece(shopId) + "/cashOpen", std::move(body)));
}

Task<CashClose> APIClientImpl::getCashClose(std::string shopId) {
    return read<CashClose>(get(ApiCall::pathPiece(shopId) + "/cashClose"));
}

Task<BaseModel> APIClientImpl::setCashClose(std::string shopId, std::string body) {
    // Shares its path with getCashClose, so a change to one path has to be made in the other too.
    return read<BaseModel>(
        send("POST", ApiCall::pathPiece(shopId) + "/cashClose", std::move(body)));
}

}  // namespace pos
