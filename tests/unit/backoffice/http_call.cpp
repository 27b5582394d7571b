/*
 * Sends one blocking HTTP request with libsoup and returns either a transport error or the status,
 * content type and body. An HTTP status such as 404 or 503 is an ordinary reply, not an error.
 * apiCall builds on httpCall by adding the API path and the three headers.
 */
#include "http_call.h"

#include <libsoup/soup.h>

namespace pos::test {

HttpResult httpCall(const std::string& method, const std::string& url,
                    const std::map<std::string, std::string>& headers, const std::string& body) {
    // A fresh session per call, so no connection is reused between requests. The option is read as
    // an unsigned int number of seconds, hence the u suffix.
    SoupSession* session = soup_session_new_with_options("timeout", 20u, nullptr);
    SoupMessage* message = soup_message_new(method.c_str(), url.c_str());
    SoupMessageHeaders* requestHeaders = soup_message_get_request_headers(message);
    for (const auto& [name, value] : headers) {
        soup_message_headers_replace(requestHeaders, name.c_str(), value.c_str());
    }
    // With an empty body no Content-Type is sent either.
    if (!body.empty()) {
        GBytes* bytes = g_bytes_new(body.data(), body.size());
        soup_message_set_request_body_from_bytes(message, "text/plain", bytes);
        g_bytes_unref(bytes);
    }
    GError* error = nullptr;
    GBytes* reply = soup_session_send_and_read(session, message, nullptr, &error);
    HttpResult result;
    // On failure there is no reply to read, so status and body keep their initial values.
    if (error) {
        result.error = error->message;
        g_error_free(error);
    } else {
        result.status = soup_message_get_status(message);
        if (const char* type = soup_message_headers_get_content_type(
                soup_message_get_response_headers(message), nullptr)) {
            result.contentType = type;
        }
        gsize size = 0;
        const auto* data = static_cast<const char*>(g_bytes_get_data(reply, &size));
        // An empty reply may have a null data pointer, which std::string must not be given.
        result.body.assign(data ? data : "", size);
    }
    if (reply) g_bytes_unref(reply);
    g_object_unref(message);
    g_object_unref(session);
    return result;
}

HttpResult apiCall(const BackofficeProcess& backoffice, const std::string& method,
                   const std::string& path, const std::string& body, const std::string& login,
                   const std::string& credential) {
    return httpCall(
        method, backoffice.url() + "/tessaro/pos/" + path,
        {{"Authorization", credential}, {"Accept", "application/json"}, {"Login", login}}, body);
}

}  // namespace pos::test
