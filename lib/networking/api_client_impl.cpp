#include "networking/api_client_impl.h"

#include <glib.h>

#include "networking/api_error.h"

namespace pos {
namespace {

// The per-request client has no base URL of its own; the server's comes from the settings.
const std::string kClientBaseUrl;

bool blank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos;
}

Json jsonObjectOf(const HttpReply& reply, const std::string& url) {
    if (reply.status < 200 || reply.status > 299) {
        throw ApiError(ApiError::Kind::Status, reply.status,
                       url + " answered with status " + std::to_string(reply.status));
    }
    if (reply.body.empty()) {
        throw ApiError(ApiError::Kind::EmptyBody, reply.status, url + " answered without a body");
    }
    Json json = Json::parse(reply.body, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        throw ApiError(ApiError::Kind::NotJsonObject, reply.status,
                       url + " answered with a body that is not a JSON object");
    }
    return json;
}

}  // namespace

std::string APIClientImpl::_combineBaseUrls(const std::string& clientBaseUrl,
                                            const std::optional<std::string>& baseUrl) {
    if (!baseUrl || blank(*baseUrl)) {
        return clientBaseUrl;
    }
    if (g_uri_is_valid(baseUrl->c_str(), G_URI_FLAGS_NONE, nullptr) || clientBaseUrl.empty()) {
        return *baseUrl;
    }
    char* resolved =
        g_uri_resolve_relative(clientBaseUrl.c_str(), baseUrl->c_str(), G_URI_FLAGS_NONE, nullptr);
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
    HttpRequest request;
    request.method = std::move(call.method);
    request.url = call.url(_combineBaseUrls(kClientBaseUrl, baseUrl_));
    request.body = std::move(call.body);
    request.contentType = std::move(call.contentType);
    HttpReply reply = co_await client_->fetch(request);
    co_return jsonObjectOf(reply, request.url);
}

}  // namespace pos
