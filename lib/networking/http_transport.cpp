#include "networking/http_transport.h"

#include <libsoup/soup.h>

#include <memory>

#include "async/completion_source.h"
#include "helper/settings.h"

namespace pos {
namespace {

constexpr unsigned kMaxConnectionsPerHost = 16;
constexpr unsigned kMaxConnections = 64;

HttpError::Kind kindOf(const GError* error) {
    if (error->domain == G_RESOLVER_ERROR) {
        return HttpError::Kind::NoConnection;
    }
    if (error->domain == G_TLS_ERROR) {
        return HttpError::Kind::Tls;
    }
    if (error->domain != G_IO_ERROR) {
        return HttpError::Kind::Other;
    }
    switch (error->code) {
        case G_IO_ERROR_TIMED_OUT:
            return HttpError::Kind::Timeout;
        case G_IO_ERROR_CONNECTION_REFUSED:
        case G_IO_ERROR_HOST_NOT_FOUND:
        case G_IO_ERROR_HOST_UNREACHABLE:
        case G_IO_ERROR_NETWORK_UNREACHABLE:
        case G_IO_ERROR_PROXY_FAILED:
            return HttpError::Kind::NoConnection;
        case G_IO_ERROR_CONNECTION_CLOSED:
        case G_IO_ERROR_PARTIAL_INPUT:
        case G_IO_ERROR_NOT_CONNECTED:
            return HttpError::Kind::Dropped;
        default:
            return HttpError::Kind::Other;
    }
}

// One request in flight. It owns itself from send() until libsoup reports the outcome.
struct Exchange {
    CompletionSource<HttpReply> outcome;
    SoupMessage* message = nullptr;
    GCancellable* cancellable = g_cancellable_new();
    gulong connectedHandler = 0;
    Timer connectTimer;
    Timer overallTimer;
    const char* timedOutWaitingFor = nullptr;

    ~Exchange() {
        if (connectedHandler != 0) {
            g_signal_handler_disconnect(message, connectedHandler);
        }
        g_object_unref(message);
        g_object_unref(cancellable);
    }

    // Touches nothing of the exchange after the cancel: it may finish and free itself inside it.
    static void timeOut(Exchange* exchange, const char* waitingFor) {
        exchange->timedOutWaitingFor = waitingFor;
        GCancellable* cancellable = G_CANCELLABLE(g_object_ref(exchange->cancellable));
        g_cancellable_cancel(cancellable);
        g_object_unref(cancellable);
    }

    static void onHeadersWritten(SoupMessage*, gpointer self) {
        static_cast<Exchange*>(self)->connectTimer.cancel();
    }

    static void onFinished(GObject* session, GAsyncResult* result, gpointer self) {
        std::unique_ptr<Exchange> exchange(static_cast<Exchange*>(self));
        exchange->connectTimer.cancel();
        exchange->overallTimer.cancel();
        GError* error = nullptr;
        GBytes* body = soup_session_send_and_read_finish(SOUP_SESSION(session), result, &error);
        if (!body) {
            exchange->fail(error);
            g_error_free(error);
            return;
        }
        HttpReply reply;
        reply.status = soup_message_get_status(exchange->message);
        soup_message_headers_foreach(
            soup_message_get_response_headers(exchange->message),
            [](const char* name, const char* value, gpointer headers) {
                static_cast<HttpHeaders*>(headers)->emplace_back(name, value);
            },
            &reply.headers);
        gsize size = 0;
        const auto* data = static_cast<const char*>(g_bytes_get_data(body, &size));
        reply.body.assign(data ? data : "", size);
        g_bytes_unref(body);
        exchange->outcome.setValue(std::move(reply));
    }

    void fail(const GError* error) {
        if (timedOutWaitingFor) {
            outcome.setError(std::make_exception_ptr(HttpError(
                HttpError::Kind::Timeout,
                std::string("no ") + timedOutWaitingFor + " in time: " + error->message)));
            return;
        }
        outcome.setError(std::make_exception_ptr(HttpError(kindOf(error), error->message)));
    }
};

}  // namespace

HttpTransport::HttpTransport(Clock& clock, HttpTimeouts timeouts)
    : clock_(clock),
      timeouts_(timeouts),
      session_(soup_session_new_with_options("max-conns-per-host", kMaxConnectionsPerHost,
                                             "max-conns", kMaxConnections, nullptr)) {}

HttpTransport::~HttpTransport() {
    soup_session_abort(session_);
    g_object_unref(session_);
}

Task<HttpReply> HttpTransport::send(HttpRequest request) {
    SoupMessage* message = soup_message_new(request.method.c_str(), request.url.c_str());
    if (!message) {
        throw HttpError(HttpError::Kind::InvalidRequest, "not a usable URL: " + request.url);
    }
    // A redirect is answered like any status outside 2xx: following it would send the login
    // key to the host it names.
    soup_message_add_flags(message, SOUP_MESSAGE_NO_REDIRECT);
    auto exchange = std::make_unique<Exchange>();
    exchange->message = message;

    SoupMessageHeaders* headers = soup_message_get_request_headers(message);
    for (const auto& [name, value] : request.headers) {
        soup_message_headers_append(headers, name.c_str(), value.c_str());
    }
    if (!request.body.empty() || !request.contentType.empty()) {
        GBytes* body = g_bytes_new(request.body.data(), request.body.size());
        soup_message_set_request_body_from_bytes(
            message, request.contentType.empty() ? nullptr : request.contentType.c_str(), body);
        g_bytes_unref(body);
    }

    Exchange* pending = exchange.get();
    // Headers written means the connection stands (a fresh one or one reused).
    pending->connectedHandler = g_signal_connect(message, "wrote-headers",
                                                 G_CALLBACK(&Exchange::onHeadersWritten), pending);
    pending->connectTimer =
        clock_.schedule(timeouts_.connect, [pending] { Exchange::timeOut(pending, "connection"); });
    pending->overallTimer = clock_.schedule(
        timeouts_.overall, [pending] { Exchange::timeOut(pending, "complete reply"); });

    Task<HttpReply> reply = pending->outcome.task();
    soup_session_send_and_read_async(session_, message, G_PRIORITY_DEFAULT, pending->cancellable,
                                     &Exchange::onFinished, exchange.release());
    co_return co_await std::move(reply);
}

}  // namespace pos
