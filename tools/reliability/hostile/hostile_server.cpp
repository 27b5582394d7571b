// A server that answers every request of the till with one kind of hostile reply, chosen at
// start: hostile-server --port N --mode MODE (port 0: a free one). Its first line is
// "listening PORT MODE". It counts the requests to each path in each
// second; on SIGTERM or SIGINT it prints, one line a path, "path total busiest-second", and
// a "followed-redirects N" line (requests that reached the target of its redirects).
//
// Modes: truncated, wrong-types, nulls, deep, huge, redirect, error, reset, silent,
// empty-pages.

#include <gio/gio.h>
#include <glib-unix.h>
#include <libsoup/soup.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr const char* kRedirectTarget = "/elsewhere";

// Every list and field name the till reads, with values of the wrong type.
constexpr const char* kWrongTypes =
    R"({"success":"yes","responseCode":"200","message":17,"count":"many","offset":[],)"
    R"("products":{"id":"1"},"customers":[{"id":"7","name":5,"phone":[],"email":{}}],)"
    R"("categories":"all","pricelists":[{"id":[],"name":1,"data":"x"}],"payments":true,)"
    R"("uom":[{"id":{},"name":false}],"data":[1,"2",null],"config":"c","session_id":{},)"
    R"("currency":[],"country":5,"users":[{"id":"x","pin":{}}],"orders":"o","user_id":[],)"
    R"("shops":"s","available_coins":"c","opening_cash":"lots","customer_id":[1]})";

// The same names, all null, with pages that claim more to come.
constexpr const char* kNulls =
    R"({"success":null,"responseCode":null,"message":null,"count":1000,"offset":null,)"
    R"("products":[null,{"id":null,"display_name":null,"lst_price":null}],)"
    R"("customers":[null,{"id":null}],"categories":[null],"pricelists":[null],)"
    R"("payments":[null],"uom":[null],"data":null,"config":null,"session_id":null,)"
    R"("currency":null,"country":null,"users":[null],"orders":null,"user_id":null,)"
    R"("shops":null,"available_coins":null,"opening_cash":null,"customer_id":null})";

// Pages that promise many records and bring none.
constexpr const char* kEmptyPages =
    R"({"success":true,"responseCode":200,"message":"","count":100000,"products":[],)"
    R"("customers":[],"categories":[],"pricelists":[],"payments":[],"uom":[]})";

constexpr const char* kSound =
    R"({"success":true,"responseCode":200,"message":"","count":3,"products":[{"id":1,)"
    R"("display_name":"Apple","lst_price":"1.5","barcode":"123","uom_id":1}],"customers":[]})";

struct Server {
    std::string mode;
    guint port = 0;
    std::string deep;
    std::string huge;
    // path -> second -> requests
    std::map<std::string, std::map<gint64, int>> counts;
    std::vector<SoupServerMessage*> held;  // replies that never come
};

std::string deepBody() {
    constexpr std::size_t depth = 1000000;
    return std::string(depth, '[') + std::string(depth, ']');
}

// About 50 MB of well-formed product records.
std::string hugeBody() {
    std::string body = R"({"success":true,"responseCode":200,"count":400000,"products":[)";
    const std::string record =
        R"({"id":1,"display_name":"Product with a long enough name to fill the page quickly",)"
        R"("lst_price":"1.5","barcode":"1234567890123","default_code":"CODE-0001"},)";
    while (body.size() < std::size_t{50} * 1024 * 1024) {
        body += record;
    }
    body.back() = ']';
    body += '}';
    return body;
}

void reply(SoupServerMessage* message, guint status, const std::string& body) {
    soup_server_message_set_status(message, status, nullptr);
    soup_server_message_set_response(message, "application/json", SOUP_MEMORY_COPY, body.data(),
                                     body.size());
}

void resetConnection(SoupServerMessage* message) {
    GIOStream* stream = soup_server_message_steal_connection(message);
    if (G_IS_SOCKET_CONNECTION(stream)) {
        GSocket* socket = g_socket_connection_get_socket(G_SOCKET_CONNECTION(stream));
        const linger abort{1, 0};  // closing sends a reset instead of an orderly end
        setsockopt(g_socket_get_fd(socket), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    }
    g_io_stream_close(stream, nullptr, nullptr);
    g_object_unref(stream);
}

void handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
    auto& server = *static_cast<Server*>(data);
    ++server.counts[path][g_get_monotonic_time() / G_USEC_PER_SEC];
    // The redirect's target answers soundly in every mode: only a till that follows it gets there.
    const std::string mode = std::strcmp(path, kRedirectTarget) == 0 ? "sound" : server.mode;
    if (mode == "truncated") {
        const std::string whole = kSound;
        reply(message, 200, whole.substr(0, whole.size() / 2));
    } else if (mode == "wrong-types") {
        reply(message, 200, kWrongTypes);
    } else if (mode == "nulls") {
        reply(message, 200, kNulls);
    } else if (mode == "deep") {
        reply(message, 200, server.deep);
    } else if (mode == "huge") {
        soup_server_message_set_status(message, 200, nullptr);
        soup_server_message_set_response(message, "application/json", SOUP_MEMORY_STATIC,
                                         server.huge.data(), server.huge.size());
    } else if (mode == "redirect") {
        const std::string target =
            "http://127.0.0.1:" + std::to_string(server.port) + kRedirectTarget;
        soup_server_message_set_redirect(message, 302, target.c_str());
    } else if (mode == "error") {
        reply(message, 503, R"({"success":false,"responseCode":503,"message":"busy"})");
    } else if (mode == "reset") {
        resetConnection(message);
    } else if (mode == "silent") {
        soup_server_message_pause(message);
        server.held.push_back(message);
    } else if (mode == "empty-pages") {
        reply(message, 200, kEmptyPages);
    } else {
        reply(message, 200, kSound);
    }
}

void printCounts(const Server& server) {
    int followed = 0;
    for (const auto& [path, seconds] : server.counts) {
        int total = 0;
        int busiest = 0;
        for (const auto& [second, count] : seconds) {
            total += count;
            busiest = std::max(busiest, count);
        }
        if (path == kRedirectTarget) {
            followed = total;
        }
        std::printf("%s %d %d\n", path.c_str(), total, busiest);
    }
    std::printf("followed-redirects %d\n", followed);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    Server server;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--port") {
            server.port = static_cast<guint>(std::atoi(argv[i + 1]));
        }
        if (option == "--mode") {
            server.mode = argv[i + 1];
        }
    }
    if (server.mode.empty()) {
        std::fprintf(stderr, "usage: hostile-server --port N --mode MODE\n");
        return 2;
    }
    if (server.mode == "deep") {
        server.deep = deepBody();
    }
    if (server.mode == "huge") {
        server.huge = hugeBody();
    }

    SoupServer* soup = soup_server_new("server-header", "hostile", nullptr);
    soup_server_add_handler(soup, nullptr, handle, &server, nullptr);
    GError* error = nullptr;
    if (!soup_server_listen_local(soup, server.port, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
        std::fprintf(stderr, "cannot listen on %u: %s\n", server.port, error->message);
        return 1;
    }
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    auto quit = [](gpointer loop) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
    };
    g_unix_signal_add(SIGTERM, quit, loop);
    g_unix_signal_add(SIGINT, quit, loop);
    GSList* uris = soup_server_get_uris(soup);
    server.port = uris ? static_cast<guint>(g_uri_get_port(static_cast<GUri*>(uris->data))) : 0;
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    std::printf("listening %u %s\n", server.port, server.mode.c_str());
    std::fflush(stdout);
    g_main_loop_run(loop);
    printCounts(server);
    // Held replies and open connections go with the process.
    std::_Exit(0);
}
