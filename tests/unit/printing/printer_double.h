#pragma once

// A receipt printer on 127.0.0.1 for one connection: it answers a paper status query the way a
// printer does and records every byte it receives until the till hangs up, or stays silent.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace pos::test {

class PrinterDouble {
  public:
    enum class Mode { Printing, OutOfPaper, Silent };

    explicit PrinterDouble(Mode mode) : mode_(mode) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        listen(listener_, 1);
        worker_ = std::thread([this] { serve(); });
    }
    ~PrinterDouble() {
        stop_ = true;
        if (worker_.joinable()) {
            worker_.join();
        }
        close(listener_);
    }

    std::string device() const { return "tcp://127.0.0.1:" + std::to_string(port_); }
    // Everything received; call after the print has finished.
    std::string received() {
        stop_ = true;
        if (worker_.joinable()) {
            worker_.join();
        }
        return received_;
    }

  private:
    // Whether the descriptor has something to read; what is pending is read before a stop.
    bool wait(int fd) {
        for (;;) {
            pollfd ready{fd, POLLIN, 0};
            if (poll(&ready, 1, 20) > 0) {
                return true;
            }
            if (stop_) {
                return false;
            }
        }
    }

    void serve() {
        if (!wait(listener_)) {
            return;
        }
        const int connection = accept(listener_, nullptr, nullptr);
        char buffer[4096];
        while (mode_ != Mode::Silent && wait(connection)) {
            const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) {
                break;
            }
            const bool firstQuery = received_.empty() && got >= 3 && buffer[0] == '\x10' &&
                                    buffer[1] == '\x04' && buffer[2] == '\x04';
            received_.append(buffer, static_cast<std::size_t>(got));
            if (firstQuery) {
                // Paper present, or paper end (bits 5 and 6).
                const char status = mode_ == Mode::Printing ? '\x12' : '\x72';
                send(connection, &status, 1, MSG_NOSIGNAL);
            }
        }
        while (mode_ == Mode::Silent && !stop_) {
            usleep(20000);
        }
        close(connection);
    }

    Mode mode_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::string received_;
    std::thread worker_;
};

}  // namespace pos::test
