/*
 * Exercises the receipt printer over each kind of connection: a loopback socket answered by
 * `PrinterDouble`, an ordinary file in place of the device, and a script named lp found through
 * PATH. The later tests go through `printInvoice` and `openDrawerForCashSale` on top of it.
 * Success is judged by the exact bytes that reached the far end, failure by the text of the
 * `PrinterError`. A double serves one connection and `received()` ends it, so it is read only
 * after the sending is done.
 */
#include "printing/receipt_printer.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "async/sync_wait.h"
#include "printer_double.h"
#include "printing/esc_pos.h"
#include "printing/invoice.h"
#include "printing/receipt_jobs.h"
#include "receipt_fixture.h"
#include "support/temp_dir.h"

namespace pos::test {
namespace {

// The same three bytes `PrinterDouble` looks for at the start of a connection; it sends a paper
// status only in reply to them.
const std::string kStatusQuery = "\x10\x04\x04";

// The status query is on unless a test turns it off, and it then precedes the payload in what the
// printer records. The width of 32 must match the one passed to `printerBytes` where an invoice is
// compared.
ReceiptPrinterOptions options(std::string device, std::chrono::milliseconds timeout,
                              bool checkStatus = true) {
    ReceiptPrinterOptions made;
    made.device = std::move(device);
    made.columns = 32;
    made.timeout = timeout;
    made.checkStatus = checkStatus;
    return made;
}

// The failure message of a print, or "" when it succeeded.
std::string failureOf(ReceiptPrinter& printer, std::string bytes) {
    // Only `PrinterError` becomes a message; any other exception leaves the helper and fails the
    // test.
    try {
        syncWait(printer.send(std::move(bytes)));
        return "";
    } catch (const PrinterError& error) {
        return error.what();
    }
}

// A file that cannot be opened reads as "", so a missing file and an empty one look alike here.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(PrinterAddressTest, ReadsTheThreeKindsAndRefusesTheRest) {
    const auto network = PrinterAddress::parse("tcp://printer.shop.lan:9101");
    EXPECT_EQ(network.kind, PrinterAddress::Kind::Network);
    EXPECT_EQ(network.host, "printer.shop.lan");
    EXPECT_EQ(network.port, 9101);
    // Without a port the address falls back to 9100. In the next case the brackets keep the colons
    // of the IPv6 address apart from the port and are dropped from the host.
    EXPECT_EQ(PrinterAddress::parse("tcp://10.0.0.7").port, 9100);
    EXPECT_EQ(PrinterAddress::parse("tcp://[::1]:9100").host, "::1");
    EXPECT_EQ(PrinterAddress::parse("/dev/usb/lp0").path, "/dev/usb/lp0");
    const auto queue = PrinterAddress::parse("cups:Receipts_80mm");
    EXPECT_EQ(queue.kind, PrinterAddress::Kind::PrintQueue);
    EXPECT_EQ(queue.queue, "Receipts_80mm");

    // Ports 0 and 99999 lie outside 1 to 65535. A queue name that begins with a dash could be
    // taken by lp for an option, so it is refused before lp is ever run.
    for (const char* wrong : {"", "lp0", "tcp://", "tcp://host:0", "tcp://host:99999",
                              "tcp://host:abc", "cups:", "cups:-o", "cups:a b", "http://host"}) {
        SCOPED_TRACE(wrong);
        EXPECT_THROW(PrinterAddress::parse(wrong), PrinterError);
    }
}

TEST(ReceiptPrinterTest, NetworkPrinterReceivesExactlyTheBytes) {
    std::string bytes = EscPosWriter().initialize().text("Receipt").cut().bytes();
    // Forces the send to carry on after partial writes: the double takes at most 4096 bytes per
    // read.
    bytes += std::string(200000, 'x');  // more than a socket buffer holds
    for (const bool checkStatus : {true, false}) {
        SCOPED_TRACE(checkStatus);
        PrinterDouble printer(PrinterDouble::Mode::Printing);
        DeviceReceiptPrinter till(options(printer.device(), std::chrono::seconds(10), checkStatus),
                                  systemClock());
        EXPECT_EQ(failureOf(till, bytes), "");
        EXPECT_EQ(printer.received(), checkStatus ? kStatusQuery + bytes : bytes);
    }
}

TEST(ReceiptPrinterTest, PrinterThatIsOffSilentOrOutOfPaperFailsWithTheProblem) {
    // A port nobody listens on.
    int closedPort = 0;
    {
        // The double obtains a free port from the system, and its destructor closes the listener
        // at the end of this block. The number then belongs to a port that refuses connections.
        PrinterDouble gone(PrinterDouble::Mode::Silent);
        closedPort = std::stoi(gone.device().substr(gone.device().rfind(':') + 1));
    }
    // This one accepts the connection but never reads or answers, so connecting works and it is
    // the wait for the paper status that runs out.
    PrinterDouble silent(PrinterDouble::Mode::Silent);
    PrinterDouble noPaper(PrinterDouble::Mode::OutOfPaper);
    struct Case {
        std::string device;
        const char* problem;
    };
    // The 0.3 s in the second message is the 300 ms given to `options` in the loop. An unexpected
    // success also fails, because the empty string holds none of these texts.
    const Case cases[] = {
        {"tcp://127.0.0.1:" + std::to_string(closedPort), "refused the connection"},
        {silent.device(), "did not answer within 0.3 s"},
        {noPaper.device(), "out of paper"},
        {"/nonexistent/usb/lp0", "No receipt printer at /nonexistent/usb/lp0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        DeviceReceiptPrinter till(options(c.device, std::chrono::milliseconds(300)), systemClock());
        const auto start = std::chrono::steady_clock::now();
        const std::string failure = failureOf(till, "receipt");
        EXPECT_NE(failure.find(c.problem), std::string::npos) << failure;
        // Well inside the time-out and its grace: nothing waits for the operating system's own.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
    // Out of paper: the receipt itself was never sent.
    EXPECT_EQ(noPaper.received(), kStatusQuery);
}

TEST(ReceiptPrinterTest, DeviceFileReceivesTheBytes) {
    TempDir dir;
    const auto device = dir / "lp0";
    // Creates the empty file beforehand; a path that does not exist is reported as a missing
    // printer, as the test above shows.
    std::ofstream(device).close();
    DeviceReceiptPrinter till(options(device.string(), std::chrono::seconds(5)), systemClock());
    EXPECT_EQ(failureOf(till, "\x1b@receipt"), "");
    EXPECT_EQ(readFile(device), "\x1b@receipt");
}

// The queue is printed to with lp; a stand-in lp on the PATH shows what it was given.
TEST(ReceiptPrinterTest, PrintQueueGetsTheBytesThroughLpAsOneArgumentVector) {
    TempDir dir;
    const auto lp = dir / "lp";
    // The script stores its arguments, each followed by "|", and its standard input in files
    // beside itself. The queue name is its second argument, after -d, and the name "broken" makes
    // it complain on standard error and exit with 1.
    std::ofstream(lp) << "#!/bin/sh\n"
                         "printf '%s|' \"$@\" > \"$(dirname \"$0\")/args\"\n"
                         "cat > \"$(dirname \"$0\")/stdin\"\n"
                         "[ \"$2\" = \"broken\" ] && { echo 'lp: The printer or class does not "
                         "exist.' >&2; exit 1; }\n"
                         "exit 0\n";
    chmod(lp.c_str(), 0755);
    const std::string path = getenv("PATH");
    // The folder goes in front so this lp is found before a real one. The old PATH stays behind it
    // because the script itself needs dirname and cat.
    setenv("PATH", (dir.path().string() + ":" + path).c_str(), 1);

    // A shell would expand "$desk" and end the command at ";". The recorded arguments show the
    // name arriving whole.
    DeviceReceiptPrinter queue(options("cups:Front$desk;rm", std::chrono::seconds(5)),
                               systemClock());
    EXPECT_EQ(failureOf(queue, "\x1b@receipt"), "");
    EXPECT_EQ(readFile(dir / "args"), "-d|Front$desk;rm|-o|raw|");
    EXPECT_EQ(readFile(dir / "stdin"), "\x1b@receipt");

    DeviceReceiptPrinter broken(options("cups:broken", std::chrono::seconds(5)), systemClock());
    EXPECT_EQ(failureOf(broken, "x"),
              "The print queue broken refused the receipt: lp: The printer or class does not "
              "exist.");
    // PATH belongs to the whole process, and later tests find their tools through it. The checks
    // above are EXPECTs, which carry on after a failure, so this line is still reached.
    setenv("PATH", path.c_str(), 1);
}

class ReceiptPrintingTest : public ReceiptTest {};

TEST_F(ReceiptPrintingTest, InvoicePrintsOnThePrinterAndFailuresNameTheProblem) {
    PrinterDouble printer(PrinterDouble::Mode::Printing);
    // The status query is off, so the recorded bytes can be compared with the invoice alone.
    auto till = std::make_shared<DeviceReceiptPrinter>(
        options(printer.device(), std::chrono::seconds(10), false), systemClock());
    syncWait(printInvoice(smallOrder(), customer, services(), till));
    // A second invoice from the same order gives the expected bytes. The fixture's clock stands
    // still, so the time cannot differ between the two.
    Invoice invoice(smallOrder(), customer, services());
    syncWait(invoice.setValues());
    EXPECT_EQ(printer.received(), invoice.printerBytes(32, invoice.printerLogo()));

    PrinterDouble noPaper(PrinterDouble::Mode::OutOfPaper);
    auto empty = std::make_shared<DeviceReceiptPrinter>(
        options(noPaper.device(), std::chrono::seconds(10)), systemClock());
    try {
        syncWait(printInvoice(smallOrder(), customer, services(), empty));
        ADD_FAILURE() << "printing without paper succeeded";
    } catch (const PrinterError& error) {
        EXPECT_STREQ(error.what(), "The receipt printer is out of paper.");
    }
}

TEST_F(ReceiptPrintingTest, CashSaleSendsTheDrawerPulseOnceOnlyWhenTheDrawerIsOn) {
    for (const bool drawer : {true, false}) {
        for (const std::int64_t method : {1, 2}) {
            SCOPED_TRACE(std::to_string(drawer) + " " + std::to_string(method));
            PrinterDouble printer(PrinterDouble::Mode::Printing);
            auto withDrawer = options(printer.device(), std::chrono::seconds(10), false);
            withDrawer.cashDrawer = drawer;
            auto till = std::make_shared<DeviceReceiptPrinter>(withDrawer, systemClock());
            Order order = smallOrder();
            // Only `paymentMethodId` changes; `paymentIds` still names method 1 from `smallOrder`.
            // The missing pulse for method 2 therefore shows which of the two decides.
            order.paymentMethodId = std::vector<PaymentIds>{makePayment(20, method)};
            syncWait(openDrawerForCashSale(order, db, till));
            // Of the four combinations only drawer on with method 1 expects bytes. Where nothing
            // connects, `received()` stops the waiting double and returns an empty string.
            EXPECT_EQ(printer.received(),
                      drawer && method == 1 ? EscPosWriter::drawerPulse() : std::string());
        }
    }
}

TEST_F(ReceiptPrintingTest, TheDrawerOpensWithoutPaperAndAnUnreachableOneIsTold) {
    // The paper state is for receipts: the pulse goes out without asking for it.
    PrinterDouble noPaper(PrinterDouble::Mode::OutOfPaper);
    // The query is switched on and the double would report missing paper, so an exact match with
    // the pulse proves that it was not asked.
    auto asking = options(noPaper.device(), std::chrono::seconds(10), true);
    asking.cashDrawer = true;
    auto empty = std::make_shared<DeviceReceiptPrinter>(asking, systemClock());
    syncWait(openDrawerForCashSale(smallOrder(), db, empty));
    EXPECT_EQ(noPaper.received(), EscPosWriter::drawerPulse());

    auto unplugged = options("/nonexistent/lp0", std::chrono::seconds(1));
    unplugged.cashDrawer = true;
    auto gone = std::make_shared<DeviceReceiptPrinter>(unplugged, systemClock());
    try {
        syncWait(openDrawerForCashSale(smallOrder(), db, gone));
        ADD_FAILURE() << "an unreachable drawer opened";
    } catch (const PrinterError& error) {
        // The printer's own problem is kept in full behind the words about the drawer.
        EXPECT_STREQ(error.what(),
                     "The cash drawer did not open: No receipt printer at /nonexistent/lp0. Is it "
                     "plugged in?");
    }
}

}  // namespace
}  // namespace pos::test
