/*
 * Runs the HTTP front of the back office on libsoup and turns each incoming message into an
 * ApiRequest. Control paths branch off first; everything else is recorded if a recorder is
 * present, routed to an endpoint and matched against the fault set. The result goes through
 * finish, either at once or from a timer after the fault's delay, and finish either answers
 * through answer and respond or spoils the exchange on purpose. Delayed requests live in delayed_,
 * which the timer callback and the destructor both clean up, so a message is released by exactly
 * one of them. listen must run before url_ holds a base URL to fall back on.
 */
#include "backoffice_server.h"

#include <libsoup/soup.h>

#include <stdexcept>

#include "backoffice_api.h"
#include "decimal_text.h"
#include "fault_set.h"
#include "picture_service.h"
#include "request_recorder.h"

namespace pos::backoffice {

namespace {

constexpr const char* kImagePrefix = "/images/";
constexpr const char* kControlPrefix = "/__control/";

// Decodes one query name or value. Plus signs become spaces before the percent escapes are
// resolved, so an escaped plus survives: "a+b%2Bc" gives "a b+c". In the other order both would
// end up as spaces.
std::string decodeComponent(std::string text) {
    for (char& c : text) {
        if (c == '+') {
            c = ' ';
        }
    }
    // GLib returns null for a broken escape such as "%zz"; the text is then kept undecoded, apart
    // from the plus signs already replaced.
    gchar* decoded = g_uri_unescape_string(text.c_str(), nullptr);
    if (!decoded) {
        return text;
    }
    std::string result(decoded);
    g_free(decoded);
    return result;
}

// Splits on "&" and "=" before decoding, so an escaped separator inside a value stays part of that
// value. Order and repeated names are kept. "a=1&&b" gives ("a", "1") and ("b", ""): empty items
// are skipped and a name without "=" gets an empty value.
RequestRecorder::Pairs parseQuery(const char* raw) {
    RequestRecorder::Pairs pairs;
    if (!raw || !*raw) {
        return pairs;
    }
    std::string_view rest(raw);
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const std::string_view item = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        if (item.empty()) {
            continue;
        }
        // Only the first "=" separates, so "q=a=b" gives the value "a=b".
        const auto equals = item.find('=');
        pairs.emplace_back(decodeComponent(std::string(item.substr(0, equals))),
                           equals == std::string_view::npos
                               ? std::string()
                               : decodeComponent(std::string(item.substr(equals + 1))));
    }
    return pairs;
}

// Folds repeated headers into one entry, joined by a comma and a space, so two lines with values
// "x" and "y" are listed as "x, y". Names are compared without regard to case, and the spelling
// met first is the one kept.
RequestRecorder::Pairs collectHeaders(SoupMessageHeaders* headers) {
    RequestRecorder::Pairs pairs;
    // The C callback cannot capture, so the list travels through the user data pointer.
    soup_message_headers_foreach(
        headers,
        [](const char* name, const char* value, gpointer data) {
            auto& list = *static_cast<RequestRecorder::Pairs*>(data);
            for (auto& [key, existing] : list) {
                if (g_ascii_strcasecmp(key.c_str(), name) == 0) {
                    existing += std::string(", ") + value;
                    return;
                }
            }
            list.emplace_back(name, value);
        },
        &pairs);
    return pairs;
}

std::optional<std::string> header(SoupMessageHeaders* headers, const char* name) {
    const char* value = soup_message_headers_get_one(headers, name);
    if (!value) {
        return std::nullopt;
    }
    return std::string(value);
}

// The ids of the orders an order-sync body carries, for faults aimed at one order.
std::vector<std::string> orderIdsOf(const std::string& body) {
    // Parsing is told not to throw: a body that is not JSON gives a discarded value, which fails
    // the object test and yields no ids. The request then goes on as usual, and orders without a
    // text id are passed over.
    std::vector<std::string> ids;
    const auto envelope = nlohmann::json::parse(body, nullptr, false);
    if (!envelope.is_object() || !envelope.contains("orders") || !envelope["orders"].is_array()) {
        return ids;
    }
    for (const auto& order : envelope["orders"]) {
        if (order.is_object() && order.contains("id") && order["id"].is_string()) {
            ids.push_back(order["id"].get<std::string>());
        }
    }
    return ids;
}

// Judges the peer address of the connection, not anything the client writes in its headers. An
// unknown peer or one that is not an IP socket counts as not loopback.
bool fromLoopback(SoupServerMessage* message) {
    GSocketAddress* address = soup_server_message_get_remote_address(message);
    if (!address || !G_IS_INET_SOCKET_ADDRESS(address)) {
        return false;
    }
    return g_inet_address_get_is_loopback(
        g_inet_socket_address_get_address(G_INET_SOCKET_ADDRESS(address)));
}

}  // namespace

// Everything a postponed answer needs once handle has returned. The endpoint, request and fault
// are copies, since the originals are locals of handle; the message is kept alive by a reference
// taken there. The source id lets the destructor cancel the timer.
struct BackofficeServer::Delayed {
    BackofficeServer* server;
    SoupServerMessage* message;
    Endpoint endpoint;
    ApiRequest request;
    Fault fault;
    guint source = 0;
};

BackofficeServer::BackofficeServer(BackofficeApi& api, PictureService& pictures, FaultSet& faults,
                                   RequestRecorder* recorder)
    : api_(api), pictures_(pictures), faults_(faults), recorder_(recorder) {
    // The trailing space in the header value is meaningful: libsoup then appends its own name and
    // version.
    server_ = soup_server_new("server-header", "ralmopos-backoffice ", nullptr);
    // A null path registers the handler for all paths, so routing is left entirely to handle. The
    // cast is needed because the class header declares the callback with plain void pointers.
    soup_server_add_handler(server_, nullptr,
                            reinterpret_cast<SoupServerCallback>(&BackofficeServer::onRequest),
                            this, nullptr);
}

// Pending timers go first, because their callbacks would otherwise run against a destroyed server.
// Each entry still in the list also holds a message reference that its callback never got to
// release.
BackofficeServer::~BackofficeServer() {
    for (auto& delayed : delayed_) {
        g_source_remove(delayed->source);
        g_object_unref(delayed->message);
    }
    soup_server_disconnect(server_);
    g_object_unref(server_);
}

// Accepts a literal IP address only; a host name is not resolved and throws, as does a failure to
// bind.
std::string BackofficeServer::listen(const std::string& host, unsigned port) {
    GInetAddress* address = g_inet_address_new_from_string(host.c_str());
    if (!address) {
        throw std::runtime_error("not an IP address: " + host);
    }
    GSocketAddress* socketAddress = g_inet_socket_address_new(address, static_cast<guint16>(port));
    g_object_unref(address);
    GError* error = nullptr;
    const bool ok =
        soup_server_listen(server_, socketAddress, static_cast<SoupServerListenOptions>(0), &error);
    g_object_unref(socketAddress);
    if (!ok) {
        std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) + ": " +
                                 message);
    }
    // The port is read back from the server rather than taken from the argument, since port 0
    // leaves the choice to the system. The list and its URIs belong to the caller, hence the full
    // free.
    GSList* uris = soup_server_get_uris(server_);
    const int boundPort = uris ? g_uri_get_port(static_cast<GUri*>(uris->data)) : 0;
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    // A colon in the host means an IPv6 literal, which needs brackets in a URL to keep its colons
    // apart from the port.
    const bool ipv6 = host.find(':') != std::string::npos;
    url_ = "http://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(boundPort);
    return url_;
}

// Entry point from libsoup, which is C code, so an exception must not leave this function.
// Standard exceptions become a 500 reply carrying their text.
void BackofficeServer::onRequest(SoupServer*, SoupServerMessage* message, const char* path, void*,
                                 void* self) {
    auto* server = static_cast<BackofficeServer*>(self);
    try {
        server->handle(message, path ? path : "/");
    } catch (const std::exception& error) {
        respond(message, ApiReply::httpError(500, error.what()));
    }
}

// Builds the request, then decides in a fixed order: control, recording, routing, fault, answer.
// Requests that end in 404 or 405 are therefore recorded but never reach the fault set.
void BackofficeServer::handle(SoupServerMessage* message, const std::string& path) {
    SoupMessageHeaders* headers = soup_server_message_get_request_headers(message);
    ApiRequest request;
    request.method = soup_server_message_get_method(message);
    request.path = path;
    request.query = parseQuery(g_uri_get_query(soup_server_message_get_uri(message)));
    // Flattening returns a new reference that has to be dropped. The bytes are copied with their
    // explicit size, so a body containing zero bytes stays whole, and an empty body may come with
    // a null pointer.
    GBytes* bytes = soup_message_body_flatten(soup_server_message_get_request_body(message));
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    request.body.assign(data ? data : "", size);
    g_bytes_unref(bytes);
    request.authorization = header(headers, "Authorization");
    request.login = header(headers, "Login");
    const auto host = header(headers, "Host");
    // Links in replies are built on the host the client itself used, so they also work through a
    // forwarded port or another name. Without a Host header the listening URL stands in.
    request.baseUrl = host ? "http://" + *host : url_;

    // Handled ahead of the recorder so that steering the server leaves no trace among the recorded
    // requests, and no fault can hit a control call.
    if (path.starts_with(kControlPrefix)) {
        handleControl(message, request);
        return;
    }
    if (recorder_) {
        recorder_->record(request.method, path, request.query, collectHeaders(headers),
                          request.body);
    }

    Endpoint endpoint;
    // Pictures bypass routeApi but get an endpoint name of their own, which lets faults be aimed
    // at them too.
    if (path.starts_with(kImagePrefix)) {
        if (request.method != "GET") {
            respond(message, ApiReply::httpError(405, "Method not allowed"));
            return;
        }
        endpoint.name = "image";
    } else {
        const Route route = routeApi(request.method, path);
        if (route.status == Route::Status::NotFound) {
            respond(message, ApiReply::httpError(404, "Not found"));
            return;
        }
        if (route.status == Route::Status::WrongMethod) {
            respond(message, ApiReply::httpError(405, "Method not allowed"));
            return;
        }
        endpoint = route.endpoint;
    }

    // An offset that is missing or does not parse stays empty here instead of failing the request;
    // this value serves only the fault lookup.
    std::optional<std::int64_t> offset;
    if (auto text = request.queryValue("offset")) {
        if (auto value = parseWhole(*text)) {
            offset = *value;
        }
    }
    // The body is parsed for order ids only on an order sync; other endpoints pass an empty list.
    const auto fault = faults_.take(
        endpoint.name, offset,
        endpoint.name == "orderSync" ? orderIdsOf(request.body) : std::vector<std::string>{});
    if (!fault) {
        finish(message, endpoint, request, Fault::Kind::None, 0);
        return;
    }
    if (fault->delayMs == 0) {
        finish(message, endpoint, request, fault->kind, fault->status);
        return;
    }
    // Pausing stops libsoup from sending a response when this handler returns, and the extra
    // reference keeps the message valid until the timer has fired.
    soup_server_message_pause(message);
    g_object_ref(message);
    auto delayed = std::make_unique<Delayed>(Delayed{this, message, endpoint, request, *fault});
    // The raw pointer stays valid after the move, because the list takes over ownership of the
    // same heap object.
    Delayed* raw = delayed.get();
    delayed_.push_back(std::move(delayed));
    raw->source = g_timeout_add(
        fault->delayMs,
        [](gpointer data) -> gboolean {
            auto* delayed = static_cast<Delayed*>(data);
            BackofficeServer* self = delayed->server;
            SoupServerMessage* message = delayed->message;
            try {
                self->finish(message, delayed->endpoint, delayed->request, delayed->fault.kind,
                             delayed->fault.status);
            } catch (const std::exception& error) {
                respond(message, ApiReply::httpError(500, error.what()));
            }
            // Unpausing lets libsoup send the response that was just set. The two drop kinds stay
            // paused, since their path through finish ends in closing the connection.
            const auto kind = delayed->fault.kind;
            if (kind != Fault::Kind::Drop && kind != Fault::Kind::DropAfter) {
                soup_server_message_unpause(message);
            }
            g_object_unref(message);
            // This destroys the object the callback is working on, so nothing may touch it
            // afterwards. With the entry gone, the destructor will not try to remove a source that
            // GLib is already dropping.
            self->delayed_.remove_if([delayed](const auto& d) { return d.get() == delayed; });
            return G_SOURCE_REMOVE;
        },
        raw);
}

// Carries out one outcome, for both immediate and delayed requests. Status, Drop, Refuse,
// Malformed and Empty never call answer, so the service does no work for them; DropAfter, Hollow
// and Blank do the real work first and then lose or alter the result.
void BackofficeServer::finish(SoupServerMessage* message, const Endpoint& endpoint,
                              const ApiRequest& request, Fault::Kind kind, unsigned status) {
    switch (kind) {
        case Fault::Kind::None:
            respond(message, answer(endpoint, request));
            return;
        case Fault::Kind::Status:
            respond(message, ApiReply::httpError(status, "Injected fault"));
            return;
        case Fault::Kind::DropAfter:
            // The request is served (an order is stored), then the answer is lost.
            answer(endpoint, request);
            [[fallthrough]];
        case Fault::Kind::Drop: {
            // Stealing takes the connection away from libsoup, so closing it ends the exchange
            // without any HTTP response. The stolen reference is ours to release.
            GIOStream* connection = soup_server_message_steal_connection(message);
            if (connection) {
                g_io_stream_close(connection, nullptr, nullptr);
                g_object_unref(connection);
            }
            return;
        }
        case Fault::Kind::Refuse:
            respond(message, ApiReply::refusal("Injected refusal", 200));
            return;
        case Fault::Kind::Malformed: {
            // The text breaks off inside a string, so a client's JSON parser has to fail although
            // the status says nothing of it.
            ApiReply reply;
            reply.bytes = R"({"success": true, "message": "cut sh)";
            respond(message, reply);
            return;
        }
        case Fault::Kind::Empty:
            // Sets the response directly instead of through respond, to get a body of zero bytes
            // under a JSON content type. The literal outlives the message, so it need not be
            // copied.
            soup_server_message_set_status(message, 200, nullptr);
            soup_server_message_set_response(message, "application/json", SOUP_MEMORY_STATIC, "",
                                             0);
            return;
        case Fault::Kind::Hollow:
        case Fault::Kind::Blank: {
            // Both kinds start from the genuine reply and change only its top-level arrays; flags
            // and totals stay. For {"success": true, "uom": [{"id": 1}]}, Hollow sends "uom": []
            // and Blank sends "uom": [{"id": null}].
            ApiReply reply = answer(endpoint, request);
            for (auto& [key, value] : reply.body.items()) {
                if (!value.is_array()) {
                    continue;
                }
                if (kind == Fault::Kind::Hollow) {
                    value = nlohmann::ordered_json::array();
                    continue;
                }
                for (auto& record : value) {
                    for (auto& [field, fieldValue] : record.items()) {
                        fieldValue = nullptr;
                    }
                }
            }
            respond(message, reply);
            return;
        }
    }
}

// The one place where work is done for a request. Pictures are looked up by path alone, without
// looking at the credentials.
ApiReply BackofficeServer::answer(const Endpoint& endpoint, const ApiRequest& request) {
    if (endpoint.name == "image") {
        return pictures_.picture(request.path);
    }
    return api_.handle(endpoint, request);
}

// POST adds faults, DELETE clears them and GET changes nothing; all three answer with the
// resulting list, so a caller sees the state it has produced.
void BackofficeServer::handleControl(SoupServerMessage* message, const ApiRequest& request) {
    if (!fromLoopback(message)) {
        respond(message, ApiReply::httpError(403, "The control endpoint answers loopback only"));
        return;
    }
    if (request.path != "/__control/faults") {
        respond(message, ApiReply::httpError(404, "Not found"));
        return;
    }
    if (request.method == "POST") {
        // One fault per line; the whole body is refused when a line is not a fault.
        std::vector<Fault> parsed;
        std::size_t start = 0;
        while (start < request.body.size()) {
            auto end = request.body.find('\n', start);
            if (end == std::string::npos) {
                end = request.body.size();
            }
            std::string line = request.body.substr(start, end - start);
            // Steps past the newline; for a last line without one this lands beyond the end and
            // finishes the loop.
            start = end + 1;
            // Trimming also removes the carriage return of a line ended by CR LF.
            while (!line.empty() && g_ascii_isspace(line.back())) {
                line.pop_back();
            }
            while (!line.empty() && g_ascii_isspace(line.front())) {
                line.erase(0, 1);
            }
            if (line.empty()) {
                continue;
            }
            try {
                parsed.push_back(Fault::parse(line));
            } catch (const std::invalid_argument& error) {
                respond(message, ApiReply::httpError(400, error.what()));
                return;
            }
        }
        // Reached only when every line has parsed, so a refused body leaves the fault set as it
        // was.
        for (auto& fault : parsed) {
            faults_.add(std::move(fault));
        }
    } else if (request.method == "DELETE") {
        faults_.clear();
    } else if (request.method != "GET") {
        respond(message, ApiReply::httpError(405, "Method not allowed"));
        return;
    }
    ApiReply reply;
    reply.body["faults"] = faults_.describe();
    respond(message, reply);
}

// Fills in the message but does not send it: libsoup does that after the handler returns or the
// message is unpaused.
void BackofficeServer::respond(SoupServerMessage* message, const ApiReply& reply) {
    soup_server_message_set_status(message, reply.status, nullptr);
    // A 401 has to name the scheme the client should use; replacing rather than appending keeps it
    // to one challenge.
    if (reply.status == 401) {
        soup_message_headers_replace(soup_server_message_get_response_headers(message),
                                     "WWW-Authenticate", "Basic realm=\"ralmopos\"");
    }
    // The serialized text is a local, so libsoup is told to take a copy.
    const std::string body = reply.serialized();
    soup_server_message_set_response(message, reply.contentType.c_str(), SOUP_MEMORY_COPY,
                                     body.data(), body.size());
}

}  // namespace pos::backoffice
