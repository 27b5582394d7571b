#pragma once

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "async/clock.h"
#include "async/task.h"
#include "helper/settings.h"

namespace pos {

// A print that did not reach the paper; the message names the problem for the cashier.
class PrinterError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Where the receipt printer is: "tcp://HOST[:PORT]", a device file, or "cups:QUEUE".
struct PrinterAddress {
    enum class Kind { Network, DeviceFile, PrintQueue };
    static constexpr int kDefaultPort = 9100;

    Kind kind = Kind::Network;
    std::string host;
    int port = kDefaultPort;
    std::string path;
    std::string queue;

    // Throws PrinterError for a text that names none of them.
    static PrinterAddress parse(std::string_view device);
    // How messages name it ("10.0.0.7:9100", "/dev/usb/lp0", "the print queue X").
    std::string describe() const;
};

// The receipt printer of the till. Sending runs off the main loop and fails with a PrinterError
// when the printer is off, unplugged, out of paper or does not take the bytes in time.
class ReceiptPrinter {
  public:
    virtual ~ReceiptPrinter() = default;
    // Characters on one line of the paper.
    virtual int columns() const = 0;
    // Whether a cash sale opens the drawer on the printer's kick port.
    virtual bool hasCashDrawer() const = 0;
    virtual Task<void> send(std::string bytes) = 0;
    // Pulses the kick port. The paper state is not asked: a drawer opens with or without paper.
    virtual Task<void> openDrawer() = 0;
};

struct ReceiptPrinterOptions {
    std::string device;
    int columns = 48;
    bool cashDrawer = false;
    std::chrono::milliseconds timeout{10000};
    // A network printer is asked for its paper state before the receipt is sent.
    bool checkStatus = true;

    static ReceiptPrinterOptions fromSettings(const Settings& settings);
};

// The printer the settings name.
class DeviceReceiptPrinter final : public ReceiptPrinter {
  public:
    // Throws PrinterError when the device text names no printer.
    DeviceReceiptPrinter(ReceiptPrinterOptions options, Clock& clock);

    int columns() const override { return options_.columns; }
    bool hasCashDrawer() const override { return options_.cashDrawer; }
    Task<void> send(std::string bytes) override;
    Task<void> openDrawer() override;

    const PrinterAddress& address() const { return address_; }

  private:
    Task<void> deliverOffTheLoop(std::string bytes, ReceiptPrinterOptions options);

    ReceiptPrinterOptions options_;
    PrinterAddress address_;
    Clock& clock_;
};

// The till's receipt printer: nothing when the settings name no device (or one that cannot be
// understood, which is logged).
std::shared_ptr<ReceiptPrinter> receiptPrinterFromSettings(const Settings& settings, Clock& clock);

}  // namespace pos
