/*
 * Merges a request's headers with the standing ones, shows the result to the interceptors in the
 * order they were added, sends it, and then shows them the reply or the error. A reply of whatever
 * status counts as success here; judging it is left to the caller.
 */
#include "networking/http_client.h"

#include <strings.h>

#include <algorithm>

namespace pos {

Task<HttpReply> HttpClient::fetch(HttpRequest request) {
    HttpHeaders headers;
    for (const auto& standing : defaultHeaders_) {
        const bool ownContentType =
            !request.contentType.empty() && strcasecmp(standing.first.c_str(), "content-type") == 0;
        const bool replaced =
            ownContentType ||
            std::any_of(request.headers.begin(), request.headers.end(), [&](const auto& own) {
                // Header names ignore case, so a request's "ACCEPT" replaces a standing "Accept"
                // instead of going out beside it.
                return strcasecmp(own.first.c_str(), standing.first.c_str()) == 0;
            });
        if (!replaced) {
            headers.push_back(standing);
        }
    }
    headers.insert(headers.end(), request.headers.begin(), request.headers.end());
    request.headers = std::move(headers);

    // The interceptors outlive this client if it goes while the request is in flight.
    auto interceptors = interceptors_;
    for (const auto& interceptor : interceptors) {
        interceptor->onRequest(request);
    }
    HttpReply reply;
    try {
        reply = co_await transport_.send(request);
    } catch (const std::exception& error) {
        for (const auto& interceptor : interceptors) {
            interceptor->onError(request, error);
        }
        // Rethrown as it was, so the caller still sees the original error type and kind.
        throw;
    }
    for (const auto& interceptor : interceptors) {
        interceptor->onReply(request, reply);
    }
    co_return reply;
}

}  // namespace pos
