/*
 * Runs a libsoup server inside the test process, so requests are taken and answered only while the
 * test turns the GLib main context. The constructor starts listening and registers one handler for
 * all paths. The handler first copies the request into the received list, then either parks it or
 * answers from the reply member, so a test sets reply or holdRequests before the request comes in
 * and reads received afterwards.
 */
#pragma once

#include <libsoup/soup.h>

#include <functional>
#include <string>
#include <vector>

#include "networking/http_message.h"

namespace pos::test {

// A minimal HTTP server on 127.0.0.1 for transport tests: records what it receives and answers
// with the reply a test sets, or holds the request unanswered.
class LoopbackServer {
  public:
    struct Received {
        std::string method;
        std::string path;
        std::string query;
        HttpHeaders headers;
        std::string body;
    };

    LoopbackServer() : server_(soup_server_new(nullptr, nullptr)) {
        GError* error = nullptr;
        // Port 0 lets the system pick a free port, so several servers can run side by side; the
        // real number is read back from the URIs below.
        soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error);
        g_assert_no_error(error);
        soup_server_add_handler(server_, nullptr, &LoopbackServer::handle, this, nullptr);
        GSList* uris = soup_server_get_uris(server_);
        port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
        g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    }
    ~LoopbackServer() {
        soup_server_disconnect(server_);
        g_object_unref(server_);
    }

    std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    HttpReply reply{200, {{"Content-Type", "application/json"}}, "{}"};
    bool holdRequests = false;
    std::vector<Received> received;

  private:
    static void handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*,
                       gpointer self) {
        auto& server = *static_cast<LoopbackServer*>(self);
        Received request;
        request.method = soup_server_message_get_method(message);
        request.path = path;
        GUri* uri = soup_server_message_get_uri(message);
        // A URI without a query yields null, which a std::string cannot be built from.
        request.query = g_uri_get_query(uri) ? g_uri_get_query(uri) : "";
        soup_message_headers_foreach(
            soup_server_message_get_request_headers(message),
            [](const char* name, const char* value, gpointer headers) {
                static_cast<HttpHeaders*>(headers)->emplace_back(name, value);
            },
            &request.headers);
        GBytes* body = soup_message_body_flatten(soup_server_message_get_request_body(message));
        gsize size = 0;
        const auto* data = static_cast<const char*>(g_bytes_get_data(body, &size));
        request.body.assign(data ? data : "", size);
        g_bytes_unref(body);
        server.received.push_back(std::move(request));

        if (server.holdRequests) {
            // Without the pause libsoup would send a response as soon as the handler returns.
            // Nothing here resumes the message, so the client waits until it gives up or the
            // server goes away.
            soup_server_message_pause(message);
            return;
        }
        soup_server_message_set_status(message, server.reply.status, nullptr);
        SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
        for (const auto& [name, value] : server.reply.headers) {
            soup_message_headers_replace(headers, name.c_str(), value.c_str());
        }
        // The body is copied, so a test may change reply while the old bytes are still being sent.
        soup_message_body_append(soup_server_message_get_response_body(message), SOUP_MEMORY_COPY,
                                 server.reply.body.data(), server.reply.body.size());
    }

    SoupServer* server_;
    int port_ = 0;
};

}  // namespace pos::test
