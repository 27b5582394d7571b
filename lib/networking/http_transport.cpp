/*
 * Sends HTTP requests through one shared libsoup session and turns its callbacks into an awaitable
 * reply. send() builds a heap-allocated Exchange, arms two timers and starts the request; onSent()
 * takes status and headers, then readMore() and onRead() alternate until the body ends. Between
 * callbacks the pending GIO call holds the exchange as a raw pointer; onSent() and onRead() take
 * it back into a unique_ptr, so returning without passing it on frees it. A time-out only cancels
 * the pending call, whose callback then reports the failure.
 */
#include "networking/http_transport.h"

#include <libsoup/soup.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "async/completion_source.h"

namespace pos {
namespace {

// Requests beyond these limits wait in the session's queue until a connection is free.
constexpr unsigned kMaxConnectionsPerHost = 16;
constexpr unsigned kMaxConnections = 64;

// The domain is checked before the code because GLib error codes are unique only within their
// domain. A cancelled call is not listed, so it gives Other; fail() deals with cancels made by a
// timer before it asks here.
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

// Asked of the body stream at a time: few turns of the main loop for a large reply, and a reply
// over the limit is stopped close to it.
constexpr gsize kReadChunk = gsize{256} * 1024;

// One request in flight. It owns itself from send() until its outcome is set.
struct Exchange {
    CompletionSource<HttpReply> outcome;
    SoupMessage* message = nullptr;
    GInputStream* body = nullptr;
    // Shared by the send and every read after it, so one cancel stops whichever call is pending.
    GCancellable* cancellable = g_cancellable_new();
    gulong connectedHandler = 0;
    Timer connectTimer;
    Timer overallTimer;
    // Null until a timer fires. It then tells fail() that the cancel was a time-out and what was
    // being waited for; it points to a string literal, so nothing owns it.
    const char* timedOutWaitingFor = nullptr;
    std::string url;
    std::size_t maxBytes = 0;
    HttpReply reply;

    ~Exchange() {
        // The handler carries a raw pointer to this exchange, and the message may outlive it if
        // the session still holds a reference, so it is disconnected before the message is
        // released.
        if (connectedHandler != 0) {
            g_signal_handler_disconnect(message, connectedHandler);
        }
        if (body) {
            // A body left unread is not drained: dropping its stream closes the connection.
            g_cancellable_cancel(cancellable);
            g_object_unref(body);
        }
        g_object_unref(message);
        g_object_unref(cancellable);
    }

    // Touches nothing of the exchange after the cancel: it may finish and free itself inside it.
    static void timeOut(Exchange* exchange, const char* waitingFor) {
        // Set before the cancel, since fail() may run inside it and reads this field.
        exchange->timedOutWaitingFor = waitingFor;
        // The extra reference keeps the cancellable alive while it is being cancelled, even if the
        // exchange drops its own meanwhile.
        GCancellable* cancellable = G_CANCELLABLE(g_object_ref(exchange->cancellable));
        g_cancellable_cancel(cancellable);
        g_object_unref(cancellable);
    }

    // Ends the connect limit only; the overall timer keeps running while the body is read.
    static void onHeadersWritten(SoupMessage*, gpointer self) {
        static_cast<Exchange*>(self)->connectTimer.cancel();
    }

    static void onSent(GObject* session, GAsyncResult* result, gpointer self) {
        std::unique_ptr<Exchange> exchange(static_cast<Exchange*>(self));
        GError* error = nullptr;
        exchange->body = soup_session_send_finish(SOUP_SESSION(session), result, &error);
        if (!exchange->body) {
            exchange->fail(error);
            g_error_free(error);
            return;
        }
        exchange->reply.status = soup_message_get_status(exchange->message);
        SoupMessageHeaders* headers = soup_message_get_response_headers(exchange->message);
        soup_message_headers_foreach(
            headers,
            [](const char* name, const char* value, gpointer replyHeaders) {
                static_cast<HttpHeaders*>(replyHeaders)->emplace_back(name, value);
            },
            &exchange->reply.headers);
        // Only a reply with a Content-Length can be refused before its body is read; a chunked one
        // is measured in onRead(). With a limit of 33554432 bytes, an announced 40000000 is
        // refused here, while exactly 33554432 passes.
        if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH) {
            const auto declared = static_cast<std::uint64_t>(
                std::max<goffset>(0, soup_message_headers_get_content_length(headers)));
            if (declared > exchange->maxBytes) {
                exchange->tooLarge(declared, true);
                return;
            }
            // The check above bounds this, so an announced length cannot reserve more than the
            // limit.
            exchange->reply.body.reserve(declared);
        }
        readMore(std::move(exchange));
    }

    // Hands the exchange to the next read as its callback data; the caller no longer owns it.
    static void readMore(std::unique_ptr<Exchange> exchange) {
        Exchange* pending = exchange.release();
        g_input_stream_read_bytes_async(pending->body, kReadChunk, G_PRIORITY_DEFAULT,
                                        pending->cancellable, &Exchange::onRead, pending);
    }

    static void onRead(GObject* stream, GAsyncResult* result, gpointer self) {
        std::unique_ptr<Exchange> exchange(static_cast<Exchange*>(self));
        GError* error = nullptr;
        GBytes* chunk = g_input_stream_read_bytes_finish(G_INPUT_STREAM(stream), result, &error);
        if (!chunk) {
            exchange->fail(error);
            g_error_free(error);
            return;
        }
        gsize size = 0;
        const auto* data = static_cast<const char*>(g_bytes_get_data(chunk, &size));
        // An empty chunk marks the end of the stream, whereas a null one above is a failure.
        if (size == 0) {
            g_bytes_unref(chunk);
            exchange->complete();
            return;
        }
        // Counted before appending, so the body never grows past the limit. With 33500000 bytes
        // held and a limit of 33554432, a chunk of 262144 makes 33762144 and stops the reply.
        const std::uint64_t received = exchange->reply.body.size() + std::uint64_t{size};
        if (received > exchange->maxBytes) {
            g_bytes_unref(chunk);
            exchange->tooLarge(received, false);
            return;
        }
        // `data` points into the chunk, so the chunk is released only after the copy.
        exchange->reply.body.append(data, size);
        g_bytes_unref(chunk);
        readMore(std::move(exchange));
    }

    void complete() {
        // The body has been read to its end, so an error on closing is ignored: the reply is
        // already whole.
        g_input_stream_close(body, nullptr, nullptr);
        outcome.setValue(std::move(reply));
    }

    // `size` is the announced length, or the bytes read when reading stopped.
    void tooLarge(std::uint64_t size, bool announced) {
        const std::string what =
            url + (announced ? " announced a reply of " : " sent a reply of at least ") +
            std::to_string(size) + " bytes, over the limit of " + std::to_string(maxBytes) +
            " bytes";
        g_debug("%s", what.c_str());
        outcome.setError(std::make_exception_ptr(HttpError(HttpError::Kind::TooLarge, what)));
    }

    // The time-out is asked first because it arrives as a cancelled call, which kindOf() would
    // report as Other. The caller still owns the error and frees it afterwards.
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

HttpTransport::HttpTransport(Clock& clock, HttpTimeouts timeouts, std::size_t maxReplyBytes)
    : clock_(clock),
      timeouts_(timeouts),
      maxReplyBytes_(maxReplyBytes),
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
    exchange->url = request.url;
    // Copied per request, so a later setMaxReplyBytes() does not affect requests already sent.
    exchange->maxBytes = maxReplyBytes_;

    SoupMessageHeaders* headers = soup_message_get_request_headers(message);
    // Appending keeps repeated names as separate fields instead of replacing the earlier value.
    for (const auto& [name, value] : request.headers) {
        soup_message_headers_append(headers, name.c_str(), value.c_str());
    }
    // A content type alone is enough to send an empty body. This follows the header loop so that a
    // given content type replaces one from the headers; without one, null leaves them as they are.
    if (!request.body.empty() || !request.contentType.empty()) {
        GBytes* body = g_bytes_new(request.body.data(), request.body.size());
        soup_message_set_request_body_from_bytes(
            message, request.contentType.empty() ? nullptr : request.contentType.c_str(), body);
        g_bytes_unref(body);
    }

    // A plain pointer, because release() in the send call below may be evaluated before the other
    // arguments.
    Exchange* pending = exchange.get();
    // Headers written means the connection stands (a fresh one or one reused).
    pending->connectedHandler = g_signal_connect(message, "wrote-headers",
                                                 G_CALLBACK(&Exchange::onHeadersWritten), pending);
    // Both timers start before the session gets the request, so waiting for a free connection
    // counts against both limits.
    pending->connectTimer =
        clock_.schedule(timeouts_.connect, [pending] { Exchange::timeOut(pending, "connection"); });
    pending->overallTimer = clock_.schedule(
        timeouts_.overall, [pending] { Exchange::timeOut(pending, "complete reply"); });

    // Taken before the exchange is handed over: from the next call on the callbacks own it, and
    // `pending` is not used here again.
    Task<HttpReply> reply = pending->outcome.task();
    soup_session_send_async(session_, message, G_PRIORITY_DEFAULT, pending->cancellable,
                            &Exchange::onSent, exchange.release());
    co_return co_await std::move(reply);
}

}  // namespace pos
