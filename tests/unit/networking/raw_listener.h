/*
 * Opens a plain socket for tests of what a client does when the other side is not a working HTTP
 * server. Connections are accepted from the GLib main context, so the test has to turn it; each
 * one is counted and then treated according to the mode fixed at construction. Connections left
 * open are held by the listener and end with it.
 */
#pragma once

#include <gio/gio.h>

#include <string>
#include <vector>

namespace pos::test {

// A TCP listener on 127.0.0.1 that speaks no HTTP of its own: it hangs up on every connection
// at once, keeps each one open in silence, or writes the given bytes and keeps it open.
class RawListener {
  public:
    enum class Mode { HangUp, Silent, Answer };

    // Answers every connection with these bytes, whatever it asks, and leaves it open.
    explicit RawListener(std::string answer) : RawListener(Mode::Answer) {
        // The delegated constructor has already started the service, but no connection is handled
        // before the main context turns, so the answer is in place in time.
        answer_ = std::move(answer);
    }

    explicit RawListener(Mode mode) : mode_(mode), service_(g_socket_service_new()) {
        GError* error = nullptr;
        GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
        GSocketAddress* any = g_inet_socket_address_new(loopback, 0);
        GSocketAddress* bound = nullptr;
        g_socket_listener_add_address(G_SOCKET_LISTENER(service_), any, G_SOCKET_TYPE_STREAM,
                                      G_SOCKET_PROTOCOL_TCP, nullptr, &bound, &error);
        g_assert_no_error(error);
        port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
        g_object_unref(bound);
        g_object_unref(any);
        g_object_unref(loopback);
        g_signal_connect(service_, "incoming", G_CALLBACK(&RawListener::incoming), this);
        g_socket_service_start(service_);
    }
    ~RawListener() {
        g_socket_service_stop(service_);
        g_socket_listener_close(G_SOCKET_LISTENER(service_));
        g_object_unref(service_);
        for (GSocketConnection* connection : open_) {
            g_object_unref(connection);
        }
    }

    std::string url(const std::string& scheme = "http") const {
        return scheme + "://127.0.0.1:" + std::to_string(port_) + "/";
    }
    int connections() const { return connections_; }

  private:
    static gboolean incoming(GSocketService*, GSocketConnection* connection, GObject*,
                             gpointer self) {
        auto& listener = *static_cast<RawListener*>(self);
        ++listener.connections_;
        if (listener.mode_ == Mode::HangUp) {
            g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
        } else {
            if (listener.mode_ == Mode::Answer) {
                GError* error = nullptr;
                // This write blocks the main context until the whole answer is handed to the
                // socket, and the request is not read first.
                g_output_stream_write_all(g_io_stream_get_output_stream(G_IO_STREAM(connection)),
                                          listener.answer_.data(), listener.answer_.size(), nullptr,
                                          nullptr, &error);
                g_assert_no_error(error);
            }
            // The service drops its own reference after the signal, and a connection closes with
            // its last reference, so one is taken here to hold it open until the destructor.
            listener.open_.push_back(G_SOCKET_CONNECTION(g_object_ref(connection)));
        }
        return TRUE;
    }

    Mode mode_;
    std::string answer_;
    GSocketService* service_;
    int port_ = 0;
    int connections_ = 0;
    std::vector<GSocketConnection*> open_;
};

}  // namespace pos::test
