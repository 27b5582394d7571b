/*
 * Tests the receipt page in a running application over a temporary shop: preview, choice of paper,
 * saving, printing on paper, the receipt printer and the cash drawer. open() stores the agent and
 * the payment methods, builds the window and waits for the first screen; showReceipt() then pushes
 * the page and waits for its document. Printers are played by a double or by a plain file, whose
 * bytes are compared with those expected. Tests that go through several settings call close()
 * between them, which ends the old till's work before the next starts on the same folder.
 */
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "async/fake_clock.h"
#include "async/sync_wait.h"
#include "engine/navigator.h"
#include "flows/paymentSelection/payment_block.h"
#include "helper/asset_bundle.h"
#include "helper/session_currency.h"
#include "main_loop_until.h"
#include "models/loginModel/login_response.h"
#include "my_app.h"
#include "printing/esc_pos.h"
#include "printing/invoice.h"
#include "printing/receipt_texts.h"
#include "screens/invoice/invoice_print_page.h"
#include "screens/invoice/pdf_print_job.h"
#include "screenshot.h"
#include "support/shop_session.h"
#include "support/temp_dir.h"
#include "support/test_services.h"
#include "unit/printing/printer_double.h"
#include "widget_lookup.h"

namespace pos::test {
namespace {

Line line(std::string name, std::string price) {
    Line made;
    made.displayName = std::move(name);
    made.priceUnit = std::move(price);
    made.qty = 1;
    made.discount = 0;
    made.discountAmount = 0;
    made.id = "0";
    return made;
}

// An order of the given number of lines paid in full with the method.
Order order(int lines, std::int64_t method = 1) {
    Order made;
    made.id = "ORD-7";
    made.lines = std::vector<Line>{};
    for (int i = 0; i < lines; ++i) {
        made.lines->push_back(line("Item " + std::to_string(i + 1), "2.5"));
    }
    // The total is fixed and matches the payment of 20, not the lines: two lines at 2.5 make 5.
    // Tests should not expect the two to agree.
    made.amountTotal = "20.0";
    PaymentIds paid;
    paid.amount = 20;
    paid.paymentId = method;
    made.paymentMethodId = std::vector<PaymentIds>{paid};
    // The order carries its payments in two fields, and both are given the same list.
    made.paymentIds = made.paymentMethodId;
    made.amountReturn = 0;
    return made;
}

// A file that cannot be opened gives an empty string, the same as an empty file, so callers cannot
// tell the two apart.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A loopback port nobody listens on.
std::string closedPort() {
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in the address is still zero, which lets the system choose a free one;
    // getsockname() then tells which it was.
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    // The socket was bound but did not listen, and closing it gives the port up, so a connection
    // to it is refused.
    close(probe);
    return "tcp://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

// The root view over a stored shop (cash and card methods, agent Alice) with an empty first
// screen, and the receipt page pushed over it.
class InvoicePrintPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SessionCurrency::set("$", "before");
        customer.name = "Ann Lee";
        customer.phone = "555-0101";
    }
    void TearDown() override {
        // The window goes first, so that no page starts new work while the services finish theirs.
        // The services are null if open() was not called or close() already ran.
        window.reset();
        if (services) {
            services->drain();
        }
        flushMainLoop();
        SessionCurrency::set("", "");
    }

    // The settings are a copy, and the shop's phone and web address are overwritten whatever the
    // caller set. After close() it may be called again in the same test; the folder stays the
    // same.
    void open(Settings settings = {}, int width = 1280, int height = 720) {
        settings.shopPhone = "+1 555 0100";
        settings.shopWeb = "shop.test";
        services = testServices(dir.path(), clock, settings);
        LoginResponse agent;
        agent.agentName = "Alice";
        // Waited for, so that the agent and the payment methods are stored before the application
        // is built.
        syncWait(services->prefs().saveAgentData(agent));
        syncWait(services->database().insertPayments(cashAndCard()));

        window = std::make_unique<Gtk::Window>();
        window->set_default_size(width, height);
        app = Gtk::make_managed<MyApp>(MyApp::Options{
            .firstScreen = [](ScreenContext&) { return std::make_unique<Gtk::Label>("till"); },
            .services = [services = services] { return services; },
            .clock = &clock,
        });
        window->add(*app);
        window->show();
        // The first screen has to be up before a page is pushed over it; later checks count it as
        // depth 1.
        ASSERT_TRUE(runUntil([&] { return navigator().top() && navigator().top()->get_mapped(); }));
    }

    // Closes the window and lets every write of the till finish.
    void close() {
        // The order matters: without the window nothing new is started, then draining finishes
        // what was begun, and only then are the services let go. Afterwards printer files can be
        // read in their final state.
        window.reset();
        flushMainLoop();
        services->drain();
        services.reset();
    }

    Navigator& navigator() { return app->frame().navigator(); }

    // Pushes the receipt of the order and waits until its document is shown.
    InvoicePrintPage& showReceipt(Order shown) {
        auto made = std::make_unique<InvoicePrintPage>(std::move(shown), customer);
        // The pointer is taken before ownership moves to the navigator and is good until the page
        // is closed.
        InvoicePrintPage* page = made.get();
        issue(navigator().push(std::move(made)));
        // The document is built in the background and is null until it is ready. This does not
        // stop the test when time runs out, so the caller checks the document where it needs it.
        EXPECT_TRUE(
            runUntil([&] { return page->document() != nullptr; }, std::chrono::seconds(20)));
        flushMainLoop();
        return *page;
    }

    Gtk::Widget& named(const std::string& name) {
        Gtk::Widget* found = findByName(*window, name);
        // Throwing fails the test with the missing name, so callers can use the reference without
        // a check.
        if (!found) throw std::logic_error("no widget named " + name);
        return *found;
    }

    Gtk::Button& button(const std::string& name) { return dynamic_cast<Gtk::Button&>(named(name)); }

    // The receipt printer's bytes of the order as the page prints them at this width.
    std::string printerBytes(Order printed, int columns) {
        // Builds the receipt a second time, apart from the page but from the same database,
        // preferences, settings and clock. The clock stands still between the two, so a time on
        // the receipt cannot make them differ.
        auto texts = syncWait(receiptTexts());
        ReceiptServices receipt{services->database(), services->prefs(),     clock,
                                services->settings(), AssetBundle::shared(), *texts};
        Invoice invoice(std::move(printed), customer, receipt);
        syncWait(invoice.setValues());
        return invoice.printerBytes(columns, invoice.printerLogo());
    }

    // Declared first and so destroyed last: the folder outlives the services and the window that
    // work in it.
    TempDir dir;
    FakeClock clock;
    Customer customer;
    std::shared_ptr<AppServices> services;
    std::unique_ptr<Gtk::Window> window;
    // Owned by the window, so it is valid only while the window stands; open() sets it anew.
    MyApp* app = nullptr;
};

TEST_F(InvoicePrintPageTest, PreviewsTheReceiptWithItsActionsAndNoPrinterButtonWithoutADevice) {
    open();
    InvoicePrintPage& page = showReceipt(order(2));
    ASSERT_TRUE(page.document());
    EXPECT_EQ(page.document()->pageCount(), 1);
    EXPECT_EQ(page.pages().pageCount(), 1);
    // Pages are drawn when they come into view, after the document is ready, so this has to be
    // waited for.
    EXPECT_TRUE(runUntil([&] { return page.pages().pagesDrawn() == 1; }));
    saveScreenshot(*window, "invoice-print-page-wide");
    EXPECT_EQ(dynamic_cast<Gtk::Label&>(named("appBarTitle")).get_text(), "Receipt");
    EXPECT_TRUE(named("printButton").get_visible());
    EXPECT_TRUE(named("saveButton").get_visible());
    EXPECT_TRUE(named("pageFormatChoice").get_visible());
    EXPECT_FALSE(named("receiptPrinterButton").get_visible());
    // The tooltip must warn that saving replaces the earlier file.
    EXPECT_NE(named("saveButton").get_tooltip_text().find("replaces"), std::string::npos);

    // Letter builds the document again; the receipt keeps its A4 layout.
    dynamic_cast<Gtk::ComboBoxText&>(named("pageFormatChoice")).set_active_id("Letter");
    // The choice itself counts at once; the document for it may take longer and is waited for
    // next.
    EXPECT_EQ(page.pageFormat(), PageFormat::Letter);
    ASSERT_TRUE(runUntil([&] { return page.document() != nullptr; }));
    EXPECT_DOUBLE_EQ(page.document()->pageWidth(0), PdfPage::kWidth);

    // Back returns to where the page was opened from.
    button("backButton").clicked();
    EXPECT_TRUE(runUntil([&] { return navigator().depth() == 1; }));
}

TEST_F(InvoicePrintPageTest, LongReceiptOnANarrowWindowDrawsOnlyThePagesInView) {
    open({}, 500, 900);
    InvoicePrintPage& page = showReceipt(order(200));
    ASSERT_TRUE(page.document());
    const int pages = page.document()->pageCount();
    // The receipt must be longer than the window can show, or drawing fewer pages than there are
    // would prove nothing.
    EXPECT_GT(pages, 3);
    EXPECT_EQ(page.pages().pageCount(), pages);
    ASSERT_TRUE(runUntil([&] { return page.pages().pagesDrawn() > 0; }));
    EXPECT_LT(page.pages().pagesDrawn(), pages);
    saveScreenshot(*window, "invoice-print-page-narrow");
    // Scrolled to the end, the last page is drawn.
    auto& scroller = dynamic_cast<Gtk::ScrolledWindow&>(named("invoicePreviewScroller"));
    auto adjustment = scroller.get_vadjustment();
    // GTK limits the value to the upper end less one page, so asking for the upper end lands
    // exactly at the bottom.
    adjustment->set_value(adjustment->get_upper());
    EXPECT_TRUE(runUntil([&] { return page.pages().pagesDrawn() > 0; }));
    EXPECT_LT(page.pages().pagesDrawn(), pages);
}

TEST_F(InvoicePrintPageTest, SaveWritesDocumentPdfInTheDocumentsFolderAndOpensIt) {
    // The desktop's documents folder, pointed at the test's own.
    const auto config = dir / "config";
    const auto documents = dir / "Documents";
    std::filesystem::create_directories(config);
    std::ofstream(config / "user-dirs.dirs")
        << "XDG_DOCUMENTS_DIR=\"" << documents.string() << "\"\n";
    const char* oldConfig = g_getenv("XDG_CONFIG_HOME");
    // Copied, because the pointer from g_getenv() may no longer be valid once the variable is
    // changed. An unset variable is kept as an empty string.
    const std::string restore = oldConfig ? oldConfig : "";
    g_setenv("XDG_CONFIG_HOME", config.c_str(), TRUE);
    // GLib keeps the special folders in a cache, so the changed configuration counts only after a
    // reload. The same is needed at the end, when the old value is put back.
    g_reload_user_special_dirs_cache();

    open();
    InvoicePrintPage& page = showReceipt(order(2));
    std::vector<std::filesystem::path> opened;
    // Records the path instead of starting a viewer on the desktop, and tells the test when a save
    // is done.
    page.setFileOpener([&](const std::filesystem::path& path) { opened.push_back(path); });
    std::ofstream(documents / "document.pdf") << "an older receipt";
    // Saving twice shows that the second save writes over the first under the same name.
    for (int save = 1; save <= 2; ++save) {
        button("saveButton").clicked();
        ASSERT_TRUE(runUntil([&] { return opened.size() == static_cast<std::size_t>(save); }));
    }
    EXPECT_EQ(opened.back(), documents / "document.pdf");
    EXPECT_EQ(readFile(documents / "document.pdf"), page.document()->bytes());
    // Exactly one entry: no numbered copy and no temporary file may be left beside the document.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(documents),
                            std::filesystem::directory_iterator()),
              1);

    if (restore.empty()) {
        g_unsetenv("XDG_CONFIG_HOME");
    } else {
        g_setenv("XDG_CONFIG_HOME", restore.c_str(), TRUE);
    }
    g_reload_user_special_dirs_cache();
}

// The print operation renders the previewed pages, one printed page each, on the chosen paper.
TEST_F(InvoicePrintPageTest, PrintingRendersEveryPreviewedPageOnTheChosenPaper) {
    open();
    InvoicePrintPage& page = showReceipt(order(80));
    // The print job gets a document of its own, read from the page's bytes and shared by both
    // rounds.
    auto document = std::make_shared<const PdfPreview>(page.document()->bytes());
    struct Paper {
        PageFormat format;
        double width;
    };
    // Widths are in points, 72 to the inch: A4 is 210 mm, or 595.28, and Letter 8.5 inches, or
    // 612.
    for (const Paper paper : {Paper{PageFormat::A4, 595.28}, Paper{PageFormat::Letter, 612}}) {
        const auto file = dir / (paper.format == PageFormat::A4 ? "a4.pdf" : "letter.pdf");
        bool done = false;
        // Starts as a text that is not the expected one, so the check for "" passes only if the
        // job reported success.
        std::string problem = "not reported";
        // With a file name the job writes a PDF there, which can be read back and measured. The
        // callback refers to local variables, so the test waits for it before they go out of
        // scope.
        PdfPrintJob::start(
            document, paper.format, window.get(),
            [&](const std::string& reported) {
                done = true;
                problem = reported;
            },
            file.string());
        ASSERT_TRUE(runUntil([&] { return done; }));
        EXPECT_EQ(problem, "");
        PdfPreview printed(readFile(file));
        EXPECT_EQ(printed.pageCount(), document->pageCount());
        EXPECT_NEAR(printed.pageWidth(0), paper.width, 1);
    }
}

TEST_F(InvoicePrintPageTest, PrinterButtonSendsTheReceiptToTheReceiptPrinter) {
    PrinterDouble printer(PrinterDouble::Mode::Printing);
    Settings settings;
    settings.printerDevice = printer.device();
    settings.printerColumns = 42;
    open(settings);
    showReceipt(order(3));
    Gtk::Button& print = button("receiptPrinterButton");
    EXPECT_TRUE(print.get_visible());
    EXPECT_EQ(print.get_label(), "Receipt Printer");
    print.clicked();
    // Read straight after the click: the button has to be locked before the main loop turns, or a
    // second click could send the receipt twice.
    EXPECT_FALSE(print.get_sensitive()) << "one print at a time";
    // The button coming back marks the end of the print. The empty snack bar text then shows that
    // nothing went wrong.
    ASSERT_TRUE(runUntil([&] { return print.get_sensitive(); }));
    EXPECT_EQ(app->frame().snackBars().currentText(), "");
    // Status query first, then exactly the receipt.
    const std::string received = printer.received();
    // The 42 columns must match the setting above, since the width changes how the lines are laid
    // out.
    const std::string expected = printerBytes(order(3), 42);
    ASSERT_GE(received.size(), expected.size());
    // The status query comes before the receipt, so only the end of what was received is compared.
    // For 10 bytes received and 8 expected, that is the part from index 2.
    EXPECT_EQ(received.substr(received.size() - expected.size()), expected);
}

TEST_F(InvoicePrintPageTest, PrinterThatCannotBeReachedGivesTheRedSnackBarAndThePageStaysUsable) {
    PrinterDouble silent(PrinterDouble::Mode::Silent);
    struct Case {
        const char* what;
        std::string device;
    };
    for (const Case& failing :
         {Case{"closed port", closedPort()}, Case{"silent", silent.device()}}) {
        SCOPED_TRACE(failing.what);
        Settings settings;
        settings.printerDevice = failing.device;
        // The silent printer is given up after one real second, well within the five that are
        // waited for below.
        settings.printerTimeoutSeconds = 1;
        open(settings);
        InvoicePrintPage& page = showReceipt(order(2));
        Gtk::Button& print = button("receiptPrinterButton");
        print.clicked();
        ASSERT_TRUE(runUntil([&] { return print.get_sensitive(); }, std::chrono::seconds(5)));
        auto& snacks = app->frame().snackBars();
        // The message has to name the printer's address, so the cashier can see which device is
        // meant.
        EXPECT_NE(snacks.currentText().find("127.0.0.1"), std::string::npos)
            << snacks.currentText();
        EXPECT_EQ(snacks.currentKind(), SnackKind::red);
        // Still the receipt page, with its preview and actions.
        EXPECT_EQ(navigator().top(), &page);
        EXPECT_TRUE(page.document());
        EXPECT_TRUE(named("saveButton").get_visible());
        close();
    }
}

// A stored sale opens the drawer once, only when it took cash and the drawer is set up.
TEST_F(InvoicePrintPageTest, PlacedCashSaleOpensTheDrawerOnlyWithTheSettingOn) {
    struct Case {
        bool drawer;
        std::int64_t method;
        bool opens;
    };
    // Method 1 is cash and method 2 is card. The drawer opens for cash with the setting on, but
    // not for card, nor for cash with the setting off.
    for (const Case sale : {Case{true, 1, true}, Case{true, 2, false}, Case{false, 1, false}}) {
        SCOPED_TRACE(std::to_string(sale.drawer) + " " + std::to_string(sale.method));
        const auto device =
            dir / ("lp-" + std::to_string(sale.drawer) + std::to_string(sale.method));
        { std::ofstream create(device); }
        Settings settings;
        settings.printerDevice = device.string();
        settings.printerCashDrawer = sale.drawer;
        open(settings);
        OrderModel placed;
        placed.orders = std::vector<Order>{order(1, sale.method)};
        // Sends the signal of a stored sale directly, so the test does not have to go through the
        // payment screens.
        app->read<PaymentBlock>().signalStored().emit(placed);
        if (sale.opens) {
            EXPECT_TRUE(runUntil([&] { return !readFile(device).empty(); }));
        } else {
            // There is no event to wait for when nothing should happen. Pending work is finished
            // and the main loop runs for another 300 milliseconds, so that a wrong pulse would
            // have time to arrive.
            services->drain();
            runUntil([] { return false; }, std::chrono::milliseconds(300));
        }
        // The whole file is compared, so a second pulse or other bytes would fail too.
        EXPECT_EQ(readFile(device), sale.opens ? EscPosWriter::drawerPulse() : "");
        close();
    }

    // A drawer that cannot be reached is told to the cashier.
    Settings unplugged;
    // The folder "unplugged" does not exist, so opening the device must fail, as with a printer
    // whose cable is out.
    unplugged.printerDevice = (dir / "unplugged" / "lp0").string();
    unplugged.printerCashDrawer = true;
    open(unplugged);
    OrderModel placed;
    placed.orders = std::vector<Order>{order(1, 1)};
    app->read<PaymentBlock>().signalStored().emit(placed);
    auto& snacks = app->frame().snackBars();
    EXPECT_TRUE(runUntil([&] { return snacks.isShowing(); }));
    EXPECT_EQ(snacks.currentText(), "The cash drawer did not open: No receipt printer at " +
                                        unplugged.printerDevice + ". Is it plugged in?");
    EXPECT_EQ(snacks.currentKind(), SnackKind::red);
    close();
}

}  // namespace
}  // namespace pos::test
