/*
 * Takes finished printer bytes to a network socket, a device file or a print queue, and turns
 * delivery problems into a PrinterError a cashier can read. The settings text is parsed once into
 * an address; each send or drawer pulse then starts a detached thread that runs deliver, which
 * picks the transport by the address kind and gives its steps one common deadline. The descriptors
 * are non-blocking, so waiting for them happens in poll against that deadline. The outcome is
 * posted back to the main loop to complete the awaited task, which a timer there can also end.
 */
#include "printing/receipt_printer.h"

#include <fcntl.h>
#include <glib.h>
#include <netdb.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "async/completion_source.h"
#include "async/main_loop.h"
#include "helper/number_format.h"
#include "printing/esc_pos.h"

namespace pos {
namespace {

using SteadyClock = std::chrono::steady_clock;
using Deadline = SteadyClock::time_point;

// DLE EOT 4: the paper roll sensor's state, answered with one byte.
constexpr char kPaperStatusQuery[] = {'\x10', '\x04', '\x04'};
// After the last byte, how long to wait for the printer to hang up before closing.
constexpr std::chrono::milliseconds kLinger{500};
// The main loop gives up a little after the worker should have.
constexpr std::chrono::milliseconds kGrace{500};

// Sole owner of a descriptor: declaring the moves removes the copies, so no two objects close the
// same number. -1 stands for none and is left behind by move construction.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~FileDescriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

  private:
    int fd_;
};

std::string seconds(std::chrono::milliseconds timeout) {
    if (timeout.count() % 1000 == 0) {
        return std::to_string(timeout.count() / 1000) + " s";
    }
    std::string text = numberToText(static_cast<double>(timeout.count()) / 1000);
    return text + " s";
}

// Clamped at zero because poll takes a negative time-out as no limit at all, so a passed deadline
// would wait for ever.
int remainingMs(Deadline deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    return static_cast<int>(std::max<std::int64_t>(left.count(), 0));
}

// Waits until the descriptor is ready; false when the deadline passed first.
bool waitReady(int fd, short events, Deadline deadline) {
    for (;;) {
        // Recomputed on each round, so a wait interrupted by a signal resumes with the time left,
        // not the full time-out. Zero still polls once and reports a descriptor that is already
        // ready.
        const int left = remainingMs(deadline);
        pollfd ready{fd, events, 0};
        const int result = poll(&ready, 1, left);
        // poll also returns for an error or a hang-up, whatever events asked for; the caller's
        // next call on the descriptor brings that to light.
        if (result > 0) {
            return true;
        }
        if (result == 0) {
            return false;
        }
        if (errno != EINTR) {
            throw PrinterError(std::string("Waiting for the receipt printer failed: ") +
                               std::strerror(errno));
        }
    }
}

// What the steps of one delivery share. It only refers to the address and options, so it may not
// outlive the deliver call that makes it.
struct Delivery {
    const PrinterAddress& address;
    const ReceiptPrinterOptions& options;
    Deadline deadline;

    std::string tookTooLong() const {
        return "The receipt printer at " + address.describe() +
               " did not take the receipt within " + seconds(options.timeout) +
               ". Is it out of paper?";
    }
};

// Writes everything; `send` for sockets (no SIGPIPE), `write` for the rest.
void writeAll(const Delivery& delivery, int fd, std::string_view bytes, bool socket) {
    while (!bytes.empty()) {
        const ssize_t written = socket ? ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL)
                                       : ::write(fd, bytes.data(), bytes.size());
        if (written >= 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!waitReady(fd, POLLOUT, delivery.deadline)) {
                throw PrinterError(delivery.tookTooLong());
            }
            continue;
        }
        throw PrinterError("The receipt printer at " + delivery.address.describe() +
                           " stopped taking the receipt: " + std::strerror(errno));
    }
}

// Tries the addresses the name resolves to, in order, until one connects. The look-up itself
// blocks without regard to the deadline, which begins to bind at the wait for the connection. If
// none connects, the last error recorded picks the message.
FileDescriptor connectTo(const Delivery& delivery) {
    const PrinterAddress& address = delivery.address;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(address.port);
    if (const int failed = getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found)) {
        throw PrinterError("The receipt printer's address " + address.host +
                           " cannot be found: " + gai_strerror(failed));
    }
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, &freeaddrinfo);
    int lastError = 0;
    for (addrinfo* candidate = found; candidate; candidate = candidate->ai_next) {
        FileDescriptor socket(::socket(candidate->ai_family,
                                       candidate->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                       candidate->ai_protocol));
        if (!socket) {
            lastError = errno;
            continue;
        }
        if (::connect(socket.get(), candidate->ai_addr, candidate->ai_addrlen) == 0) {
            return socket;
        }
        if (errno != EINPROGRESS) {
            lastError = errno;
            continue;
        }
        if (!waitReady(socket.get(), POLLOUT, delivery.deadline)) {
            throw PrinterError("The receipt printer at " + address.describe() +
                               " did not answer within " + seconds(delivery.options.timeout) +
                               ". Is it switched on?");
        }
        // Writable only means the attempt is over, not that it succeeded; SO_ERROR holds its
        // result, zero for a connection.
        int error = 0;
        socklen_t length = sizeof error;
        getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &length);
        if (error == 0) {
            return socket;
        }
        lastError = error;
    }
    if (lastError == ECONNREFUSED) {
        throw PrinterError("The receipt printer at " + address.describe() +
                           " refused the connection. Is it switched on?");
    }
    throw PrinterError("The receipt printer at " + address.describe() +
                       " cannot be reached: " + std::strerror(lastError));
}

// One byte of answer, or nothing when the printer hung up.
std::optional<unsigned char> readByte(const Delivery& delivery, int fd) {
    for (;;) {
        if (!waitReady(fd, POLLIN, delivery.deadline)) {
            throw PrinterError("The receipt printer at " + delivery.address.describe() +
                               " did not answer within " + seconds(delivery.options.timeout) + ".");
        }
        unsigned char answer = 0;
        const ssize_t got = ::recv(fd, &answer, 1, 0);
        if (got == 1) {
            return answer;
        }
        if (got == 0) {
            return std::nullopt;
        }
        if (errno != EINTR && errno != EAGAIN) {
            throw PrinterError("The receipt printer at " + delivery.address.describe() +
                               " broke the connection: " + std::strerror(errno));
        }
    }
}

// Runs before any receipt byte is sent, so a printer without paper fails the job with nothing of
// it sent. The query's length is passed along because it is a plain char array without a
// terminating zero.
void checkPaper(const Delivery& delivery, int fd) {
    writeAll(delivery, fd, std::string_view(kPaperStatusQuery, sizeof kPaperStatusQuery), true);
    const auto answer = readByte(delivery, fd);
    if (!answer) {
        throw PrinterError("The receipt printer at " + delivery.address.describe() +
                           " hung up without an answer.");
    }
    // A status byte has bits 1 and 4 set and bits 0 and 7 clear; bits 5 and 6 say the paper
    // has run out. Anything else is not understood and not held against the printer.
    const bool statusByte = (*answer & 0x93) == 0x12;
    // 0x12 passes as a status with paper. 0x72 masked with 0x93 is 0x12 too, but its 0x60 bits are
    // set, so it throws. 0x00 fails the first test and the receipt goes ahead.
    if (statusByte && (*answer & 0x60) != 0) {
        throw PrinterError("The receipt printer is out of paper.");
    }
}

void deliverToNetwork(const Delivery& delivery, std::string_view bytes) {
    FileDescriptor socket = connectTo(delivery);
    if (delivery.options.checkStatus) {
        checkPaper(delivery, socket.get());
    }
    writeAll(delivery, socket.get(), bytes, true);
    // Hang up our side and give the printer a moment to read everything before the socket
    // closes: closing with unread answers pending would reset the connection.
    shutdown(socket.get(), SHUT_WR);
    // The wait never runs past the delivery's deadline: with 200 ms left it lasts 200 ms, not 500.
    const Deadline linger = std::min(delivery.deadline, SteadyClock::now() + kLinger);
    char discard[256];
    while (waitReady(socket.get(), POLLIN, linger)) {
        const ssize_t got = ::recv(socket.get(), discard, sizeof discard, 0);
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
            break;
        }
    }
}

void deliverToDeviceFile(const Delivery& delivery, std::string_view bytes) {
    const std::string& path = delivery.address.path;
    // O_NONBLOCK makes a printer that stops taking data show up as EAGAIN, which writeAll waits
    // out against the deadline; O_NOCTTY keeps a terminal device, such as a serial port, from
    // becoming the process's controlling terminal. No paper query is made on this path, whatever
    // checkStatus says.
    FileDescriptor device(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!device) {
        switch (errno) {
            case ENOENT:
            case ENXIO:
            case ENODEV:
                throw PrinterError("No receipt printer at " + path + ". Is it plugged in?");
            case EACCES:
            case EPERM:
                throw PrinterError("The till may not write to the receipt printer at " + path +
                                   ". Its user needs to be in the printer's group.");
            default:
                throw PrinterError("The receipt printer at " + path +
                                   " cannot be opened: " + std::strerror(errno));
        }
    }
    writeAll(delivery, device.get(), bytes, false);
}

std::string trimmed(std::string text) {
    const auto end = text.find_last_not_of(" \t\r\n");
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

// Feeds the bytes to lp's input, reads its error output to the end, then collects its exit status;
// the receipt counts as taken only on a normal exit with 0. The signal mask changed here belongs
// to the thread, which deliverOffTheLoop starts for a single delivery.
void deliverToPrintQueue(const Delivery& delivery, std::string_view bytes) {
    const std::string& queue = delivery.address.queue;
    // A child that quits early must give this thread an error, not the process a SIGPIPE.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

    // An argument vector, never a shell: the queue name is one argument whatever it holds.
    const char* argv[] = {"lp", "-d", queue.c_str(), "-o", "raw", nullptr};
    GPid child = 0;
    int input = -1;
    int errors = -1;
    GError* error = nullptr;
    // G_SPAWN_DO_NOT_REAP_CHILD leaves the child for finish to wait for; without it the exit
    // status could not be read there.
    if (!g_spawn_async_with_pipes(
            nullptr, const_cast<char**>(argv), nullptr,
            static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                     G_SPAWN_STDOUT_TO_DEV_NULL),
            nullptr, nullptr, &child, &input, nullptr, &errors, &error)) {
        std::string message = error->message;
        g_error_free(error);
        throw PrinterError("The print queue " + queue + " cannot be used: " + message);
    }
    // From here both pipe ends close on every way out. The input is also closed early, by
    // assigning an empty FileDescriptor once writing ends, because lp reads until end of file and
    // would otherwise go on waiting.
    FileDescriptor in(input);
    FileDescriptor err(errors);
    fcntl(input, F_SETFL, fcntl(input, F_GETFL) | O_NONBLOCK);
    fcntl(errors, F_SETFL, fcntl(errors, F_GETFL) | O_NONBLOCK);

    // Called once on each way out below, as the process id is no longer valid after waitpid.
    // Killing comes first when time is up, or the wait would last as long as the child does.
    auto finish = [&](bool killIt) {
        if (killIt) {
            kill(child, SIGKILL);
        }
        int status = 0;
        waitpid(child, &status, 0);
        g_spawn_close_pid(child);
        return status;
    };
    try {
        writeAll(delivery, input, bytes, false);
    } catch (const PrinterError&) {
        // writeAll throws for a passed deadline and for a broken pipe alike; the clock tells them
        // apart. Before the deadline the failure is held back, so that the error output and exit
        // status can explain it.
        if (SteadyClock::now() >= delivery.deadline) {
            finish(true);
            throw PrinterError("The print queue " + queue + " did not take the receipt within " +
                               seconds(delivery.options.timeout) + ".");
        }
        // The child quit early; its message says why.
    }
    in = FileDescriptor();

    std::string said;
    char buffer[512];
    for (;;) {
        if (!waitReady(errors, POLLIN, delivery.deadline)) {
            finish(true);
            throw PrinterError("The print queue " + queue + " did not take the receipt within " +
                               seconds(delivery.options.timeout) + ".");
        }
        const ssize_t got = ::read(errors, buffer, sizeof buffer);
        if (got > 0) {
            said.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
            break;
        }
    }
    const int status = finish(false);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        said = trimmed(said);
        throw PrinterError("The print queue " + queue + " refused the receipt" +
                           (said.empty() ? std::string(".") : ": " + said));
    }
}

void deliver(const PrinterAddress& address, const ReceiptPrinterOptions& options,
             std::string_view bytes) {
    const Delivery delivery{address, options, SteadyClock::now() + options.timeout};
    switch (address.kind) {
        case PrinterAddress::Kind::Network:
            deliverToNetwork(delivery, bytes);
            break;
        case PrinterAddress::Kind::DeviceFile:
            deliverToDeviceFile(delivery, bytes);
            break;
        case PrinterAddress::Kind::PrintQueue:
            deliverToPrintQueue(delivery, bytes);
            break;
    }
}

}  // namespace

PrinterAddress PrinterAddress::parse(std::string_view device) {
    PrinterAddress address;
    if (device.starts_with("tcp://")) {
        std::string_view rest = device.substr(6);
        while (rest.ends_with('/')) {
            rest.remove_suffix(1);
        }
        address.kind = Kind::Network;
        std::string_view host = rest;
        // "[::1]:9100" for IPv6 addresses.
        if (rest.starts_with('[')) {
            const auto close = rest.find(']');
            if (close == std::string_view::npos) {
                throw PrinterError("The receipt printer " + std::string(device) +
                                   " is not a valid address.");
            }
            // For "[::1]:9100" the bracket closes at index 4, so the host is the three characters
            // "::1" and ":9100" is left for the port check.
            host = rest.substr(1, close - 1);
            rest.remove_prefix(close + 1);
        } else if (const auto colon = rest.rfind(':'); colon != std::string_view::npos) {
            host = rest.substr(0, colon);
            rest.remove_prefix(colon);
        } else {
            rest = {};
        }
        if (rest.starts_with(':')) {
            const std::string port(rest.substr(1));
            char* end = nullptr;
            const long number = std::strtol(port.c_str(), &end, 10);
            // strtol stops at the first character it cannot use, so "91x0" is caught by *end; a
            // lone colon gives an empty text and is refused as well. Numbers too large for a long
            // saturate and fail the range test.
            if (port.empty() || *end != '\0' || number < 1 || number > 65535) {
                throw PrinterError("The receipt printer " + std::string(device) +
                                   " has no valid port.");
            }
            address.port = static_cast<int>(number);
        }
        if (host.empty()) {
            throw PrinterError("The receipt printer " + std::string(device) + " names no host.");
        }
        address.host = host;
        return address;
    }
    if (device.starts_with("cups:")) {
        address.kind = Kind::PrintQueue;
        address.queue = device.substr(5);
        const bool named =
            !address.queue.empty() && address.queue.front() != '-' &&
            std::none_of(address.queue.begin(), address.queue.end(), [](char c) {
                // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be
                // negative, hence below 0x20, and a name with an accent would be refused.
                return c == ' ' || c == '/' || c == '#' || static_cast<unsigned char>(c) < 0x20;
            });
        if (!named) {
            throw PrinterError("The print queue \"" + address.queue + "\" is not a valid name.");
        }
        return address;
    }
    if (device.starts_with('/')) {
        address.kind = Kind::DeviceFile;
        address.path = device;
        return address;
    }
    throw PrinterError("The receipt printer \"" + std::string(device) +
                       "\" is neither tcp://HOST:PORT, a device file nor cups:QUEUE.");
}

std::string PrinterAddress::describe() const {
    switch (kind) {
        case Kind::Network:
            // An IPv6 host gets back the brackets that parse removed, so its colons do not run
            // into the port: "::1" reads "[::1]:9100".
            return (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" +
                   std::to_string(port);
        case Kind::DeviceFile:
            return path;
        case Kind::PrintQueue:
            return "the print queue " + queue;
    }
    return {};
}

ReceiptPrinterOptions ReceiptPrinterOptions::fromSettings(const Settings& settings) {
    ReceiptPrinterOptions options;
    options.device = settings.printerDevice;
    options.columns = std::max(settings.printerColumns, ReceiptColumns::kMinLineWidth);
    options.cashDrawer = settings.printerCashDrawer;
    options.timeout = std::chrono::seconds(settings.printerTimeoutSeconds);
    options.checkStatus = settings.printerCheckStatus;
    return options;
}

// The address is parsed from options_, not from the parameter, whose text has been moved away by
// then. This relies on options_ being declared before address_, since members are initialised in
// declaration order.
DeviceReceiptPrinter::DeviceReceiptPrinter(ReceiptPrinterOptions options, Clock& clock)
    : options_(std::move(options)),
      address_(PrinterAddress::parse(options_.device)),
      clock_(clock) {}

Task<void> DeviceReceiptPrinter::send(std::string bytes) {
    return deliverOffTheLoop(std::move(bytes), options_);
}

Task<void> DeviceReceiptPrinter::openDrawer() {
    // A copy, so that leaving out the paper query holds for this pulse and not for later receipts.
    ReceiptPrinterOptions options = options_;
    options.checkStatus = false;
    return deliverOffTheLoop(EscPosWriter::drawerPulse(), std::move(options));
}

// Runs deliver on a thread of its own and completes a task with the outcome. Two parties can end
// it: the worker through the main loop, and a timer set 500 ms after the time-out (10500 ms by
// default), a margin that gives the worker's more precise message the chance to arrive first.
Task<void> DeviceReceiptPrinter::deliverOffTheLoop(std::string bytes,
                                                   ReceiptPrinterOptions options) {
    CompletionSource<void> done;
    // The detached thread owns copies of all it uses, so it does not depend on this printer still
    // existing; deliver gets a view into the lambda's own string.
    std::thread([done, address = address_, options, bytes = std::move(bytes)] {
        std::exception_ptr error;
        try {
            deliver(address, options, bytes);
        } catch (...) {
            error = std::current_exception();
        }
        postToMainLoop([done, error] { error ? done.setError(error) : done.setValue(); });
    }).detach();
    // Even a worker stuck where no time-out reaches (a name look-up) ends the print in time.
    Timer guard = clock_.schedule(
        options_.timeout + kGrace,
        [done, message = "The receipt printer at " + address_.describe() +
                         " did not answer within " + seconds(options_.timeout) +
                         "."] { done.setError(std::make_exception_ptr(PrinterError(message))); });
    auto delivered = done.task();
    co_await delivered;
}

// Null covers both no device and an unreadable device text. printInvoice and printShiftSummary
// answer it with an error for the cashier, openDrawerForCashSale by doing nothing.
std::shared_ptr<ReceiptPrinter> receiptPrinterFromSettings(const Settings& settings, Clock& clock) {
    if (settings.printerDevice.empty()) {
        return nullptr;
    }
    try {
        return std::make_shared<DeviceReceiptPrinter>(ReceiptPrinterOptions::fromSettings(settings),
                                                      clock);
    } catch (const PrinterError& error) {
        g_debug("Receipt printer left out: %s", error.what());
        return nullptr;
    }
}

}  // namespace pos
