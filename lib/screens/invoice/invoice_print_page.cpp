/*
 * Builds a PDF document in a coroutine, previews it, and passes it on to the print dialog, a share
 * target or a file; a separate job serves the receipt printer. Attaching the page calls rebuild(),
 * which numbers the build and issues load(), and that ends in showDocument() or showError().
 * Choosing another paper starts the same path again. Printing, sharing and saving read document_,
 * which is empty during a build and after an error. The coroutines are static and carry a lifetime
 * token, because the page may be gone when they resume.
 */
#include "screens/invoice/invoice_print_page.h"

#include <glib.h>

#include <stdexcept>
#include <utility>

#include "customWidgets/common_widgets.h"
#include "engine/navigator.h"
#include "engine/screen_context.h"
#include "helper/app_localizations.h"
#include "helper/asset_bundle.h"
#include "printing/device_info.h"
#include "printing/invoice_file.h"
#include "printing/receipt_jobs.h"
#include "printing/receipt_texts.h"
#include "printing/share_target.h"
#include "screens/invoice/pdf_print_job.h"

namespace pos {
namespace {

// Throws with the path and the reason when the path cannot be turned into a URI or the launch
// fails. Both calls report through the same error, and a null URI skips the launch.
void openWithDefaultApplication(const std::filesystem::path& path) {
    GError* error = nullptr;
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &error);
    if (uri && g_app_info_launch_default_for_uri(uri, nullptr, &error)) {
        g_free(uri);
        return;
    }
    g_free(uri);
    // The text is copied here because g_clear_error() frees the original before the exception is
    // made.
    std::string message = error ? error->message : "no application opens it";
    g_clear_error(&error);
    throw std::runtime_error(path.string() + ": " + message);
}

// The services are a parameter held by value, so they stay in this coroutine's frame until the
// bytes are ready.
Task<std::string> orderReceipt(Order order, Customer customer, PageFormat format,
                               ReceiptServices services) {
    auto building = generateInvoice(format, std::move(order), std::move(customer), services);
    co_return co_await building;
}

void iconButton(Gtk::Button& button, const char* name, const char* icon, const std::string& label) {
    appBarButton(button, name, *Gtk::make_managed<Gtk::Image>(icon, Gtk::ICON_SIZE_LARGE_TOOLBAR),
                 label);
}

}  // namespace

// Both closures keep their own copies of the order and the customer and never move them out, so
// the receipt can be built again for another paper or printed repeatedly.
InvoicePrintPage::InvoicePrintPage(Order order, Customer customer)
    : InvoicePrintPage(
          "invoice",
          [order, customer](PageFormat format, ReceiptServices services) {
              return orderReceipt(order, customer, format, services);
          },
          [order, customer](ReceiptServices services, std::shared_ptr<ReceiptPrinter> printer) {
              return printInvoice(order, customer, services, std::move(printer));
          }) {}

// Without a printer job onAttached() looks for no receipt printer, and that button stays hidden.
InvoicePrintPage::InvoicePrintPage(std::string titleKey, DocumentBuilder build)
    : InvoicePrintPage(std::move(titleKey), std::move(build), nullptr) {}

InvoicePrintPage::InvoicePrintPage(std::string titleKey, DocumentBuilder build,
                                   PrinterJob printerJob)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      titleKey_(std::move(titleKey)),
      build_(std::move(build)),
      printerJob_(std::move(printerJob)),
      openFile_(&openWithDefaultApplication),
      appBar_("", [this] { context().navigator().goBack(); }) {
    set_name("InvoicePrintPage");
    get_style_context()->add_class("pos-invoice-page");
    pack_start(appBar_, Gtk::PACK_SHRINK);
    buildActions();

    scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroller_.set_name("invoicePreviewScroller");
    scroller_.add(pages_);
    body_.add(scroller_, "preview");
    pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
    show_all();
    // Undoes show_all() for this one button; onAttached() shows it again if there is a printer.
    printerButton_.hide();
    showLoading();
}

InvoicePrintPage::~InvoicePrintPage() = default;

void InvoicePrintPage::buildActions() {
    // The receipt printer's button is a framed text button, the rest are icons.
    printerButton_.set_name("receiptPrinterButton");
    printerButton_.get_style_context()->add_class("pos-receipt-printer-button");
    printerButton_.signal_clicked().connect(sigc::mem_fun(*this, &InvoicePrintPage::onPrinter));

    formatChoice_.set_name("pageFormatChoice");
    formatChoice_.append("A4", "A4");
    formatChoice_.append("Letter", "Letter");
    // Set before the signal is connected, so the default paper does not start a build.
    formatChoice_.set_active_id("A4");
    formatChoice_.set_tooltip_text("Paper");
    formatChoice_.get_accessible()->set_name("Paper");
    formatChoice_.set_valign(Gtk::ALIGN_CENTER);
    formatChoice_.signal_changed().connect([this] {
        const PageFormat chosen =
            formatChoice_.get_active_id() == "Letter" ? PageFormat::Letter : PageFormat::A4;
        // Choosing the paper already in use builds nothing, and a build needs the attached page's
        // context for its services.
        if (chosen != format_ && attached()) {
            format_ = chosen;
            rebuild();
        }
    });

    iconButton(printButton_, "printButton", "document-print-symbolic",
               withShortcut("Print", ShortcutAction::print).c_str());
    iconButton(shareButton_, "shareButton", "mail-send-symbolic", "Share by mail");
    iconButton(saveButton_, "saveButton", "document-save-symbolic",
               "Save as document.pdf in Documents (replaces the previous one)");
    printButton_.signal_clicked().connect(sigc::mem_fun(*this, &InvoicePrintPage::onPrint));
    shareButton_.signal_clicked().connect(sigc::mem_fun(*this, &InvoicePrintPage::onShare));
    saveButton_.signal_clicked().connect(sigc::mem_fun(*this, &InvoicePrintPage::onSave));

    // Packing from the end puts the first button outermost, so the order here is the reverse of
    // the one on screen: save is last in the row and the receipt printer's button comes first.
    appBar_.pack_end(saveButton_, Gtk::PACK_SHRINK);
    appBar_.pack_end(shareButton_, Gtk::PACK_SHRINK);
    appBar_.pack_end(printButton_, Gtk::PACK_SHRINK);
    appBar_.pack_end(formatChoice_, Gtk::PACK_SHRINK);
    appBar_.pack_end(printerButton_, Gtk::PACK_SHRINK);
}

bool InvoicePrintPage::onShortcut(ShortcutAction action) {
    // Only once the receipt is there to print.
    if (action != ShortcutAction::print || !printButton_.get_visible() ||
        !printButton_.is_sensitive()) {
        return false;
    }
    // Emits the button's own click, so the shortcut and the mouse take the same way through
    // onPrint().
    printButton_.clicked();
    return true;
}

void InvoicePrintPage::onAttached() {
    appBar_.title().set_text(context().translate(titleKey_));
    logDeviceInfo(getDeviceInfo());
    // Has to be known before the first document is shown, since setActionsShown() reads it to
    // decide on the share button.
    canShare_ = ShareTarget::available();
    if (printerJob_) {
        // A printer that cannot be set up does not stop the page: the failure is logged, printer_
        // stays empty and the PDF is still built.
        try {
            AppServices& services = context().services();
            printer_ = receiptPrinterFromSettings(services.settings(), services.clock());
        } catch (const std::exception& error) {
            g_debug("Receipt printer left out: %s", error.what());
        }
    }
    if (printer_) {
        printerButton_.set_label(context().translate("sunmiPrint"));
        printerButton_.get_accessible()->set_name(printerButton_.get_label());
        printerButton_.show();
    }
    rebuild();
}

void InvoicePrintPage::onDetached() {
    // A build that finishes later finds a newer number and is dropped.
    ++buildNumber_;
}

// Reads everything but the texts and the assets from the context, so the page has to be alive and
// attached.
ReceiptServices InvoicePrintPage::receiptServices(const AppLocalizations& texts) {
    AppServices& services = context().services();
    return {services.database(), services.prefs(),      services.clock(),
            services.settings(), AssetBundle::shared(), texts};
}

void InvoicePrintPage::rebuild() {
    // Counted up before load() is called, because load() notes the number as its own.
    ++buildNumber_;
    // Dropped at once, so that nothing can print or save the document of the previous paper while
    // the new one is built.
    document_.reset();
    showLoading();
    issue(load(this, alive(), build_, format_));
}

Task<void> InvoicePrintPage::load(InvoicePrintPage* page, LifetimeGuard::Token alive,
                                  DocumentBuilder build, PageFormat format) {
    // A copy, to compare with the page's number after the waits.
    const int number = page->buildNumber_;
    std::string bytes;
    std::string problem;
    try {
        // The texts stay here until the document is built, whatever becomes of the page.
        auto loading = receiptTexts();
        std::shared_ptr<const AppLocalizations> texts = co_await loading;
        // The page may have gone during the wait, and receiptServices() below would use it.
        if (!alive) {
            co_return;
        }
        auto building = build(format, page->receiptServices(*texts));
        bytes = co_await building;
    } catch (const std::exception& error) {
        problem = error.what();
    }
    // The token is tested first, since reading the number needs a living page. If build 1 for A4
    // finishes after build 2 for Letter has started, 1 differs from 2 and the A4 result is
    // dropped, its error included.
    if (!alive || number != page->buildNumber_) {
        co_return;
    }
    if (!problem.empty()) {
        g_debug("The document was not built: %s", problem.c_str());
        page->showError(problem);
        co_return;
    }
    page->showDocument(std::move(bytes));
}

void InvoicePrintPage::showLoading() {
    // Made on the first call and kept in the stack, so later builds show the same widget again.
    if (!loading_) {
        loading_ = CommonWidgets::showProgressbar();
        body_.add(*loading_, "loading");
    }
    loading_->show_all();
    body_.set_visible_child(*loading_);
    setActionsShown(false);
}

void InvoicePrintPage::showDocument(std::string bytes) {
    // Bytes that cannot be made into a preview end on the error page, just as a failed build does.
    try {
        document_ = std::make_shared<const PdfPreview>(std::move(bytes));
    } catch (const std::exception& error) {
        showError(error.what());
        return;
    }
    pages_.show(document_);
    // The scroller is reused, so without this a new document would open at the previous one's
    // scroll position.
    scroller_.get_vadjustment()->set_value(0);
    body_.set_visible_child(scroller_);
    setActionsShown(true);
    // Enter or Space now prints. The button has to be shown first, which setActionsShown() has
    // just done.
    printButton_.grab_focus();
}

void InvoicePrintPage::showError(const std::string& message) {
    document_.reset();
    // The old message has to leave the stack before another child is added under the name "error".
    if (error_) {
        // Managed: gone once taken out.
        body_.remove(*error_);
    }
    error_ = CommonWidgets::showErrorMessage(message);
    body_.add(*error_, "error");
    error_->show_all();
    body_.set_visible_child(*error_);
    setActionsShown(false);
    // The paper choice stays: another paper is another try.
    formatChoice_.show();
}

// Sharing also needs a share target. The receipt printer's button is left out here, because its
// job does not use document_.
void InvoicePrintPage::setActionsShown(bool shown) {
    formatChoice_.set_visible(shown);
    printButton_.set_visible(shown);
    shareButton_.set_visible(shown && canShare_);
    saveButton_.set_visible(shown);
}

void InvoicePrintPage::onPrint() {
    if (!document_) {
        return;
    }
    auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
    // The print job gets a shared pointer, so the document can outlast a rebuild() that resets
    // document_. format_ is still the paper it was built for, because a change of paper drops the
    // document.
    PdfPrintJob::start(document_, format_, window,
                       [this, alive = alive()](const std::string& problem) {
                           if (problem.empty()) {
                               return;
                           }
                           g_debug("The receipt was not printed: %s", problem.c_str());
                           // The failure is logged in any case, but the snack bar needs the page's
                           // context and so a living page.
                           if (alive) {
                               context().showSnackBar(problem, SnackKind::red);
                           }
                       });
}

void InvoicePrintPage::onSave() {
    if (document_) {
        // The task receives its own copy of the bytes, so a paper change during the write does not
        // affect the file.
        issue(save(this, alive(), document_->bytes()));
    }
}

void InvoicePrintPage::onShare() {
    if (document_) {
        issue(share(this, alive(), document_->bytes()));
    }
}

void InvoicePrintPage::onPrinter() {
    // An insensitive button means that a print is under way, so a second receipt is not started.
    // printOnPrinter() makes it sensitive again at its end.
    if (!printer_ || !printerJob_ || !printerButton_.get_sensitive()) {
        return;
    }
    printerButton_.set_sensitive(false);
    issue(printOnPrinter(this, alive(), printerJob_, printer_));
}

Task<void> InvoicePrintPage::save(InvoicePrintPage* page, LifetimeGuard::Token alive,
                                  std::string bytes) {
    std::string problem;
    try {
        auto saving = saveInvoiceFile(std::move(bytes));
        const std::filesystem::path path = co_await saving;
        // The file is already written by now; if the page has gone, only opening it is left out.
        if (!alive) {
            co_return;
        }
        page->openFile_(path);
    } catch (const std::exception& error) {
        problem = error.what();
    }
    // Covers a failed write as well as a failed opening. The token is tested again because the
    // write may fail after the page has gone.
    if (!problem.empty() && alive) {
        g_debug("%s", problem.c_str());
        page->context().showSnackBar(problem, SnackKind::red);
    }
}

// Runs like save(), except that the file is written to the share target's folder and then handed
// to that target instead of being opened.
Task<void> InvoicePrintPage::share(InvoicePrintPage* page, LifetimeGuard::Token alive,
                                   std::string bytes) {
    std::string problem;
    try {
        auto saving = saveInvoiceFile(std::move(bytes), ShareTarget::folder());
        const std::filesystem::path path = co_await saving;
        if (!alive) {
            co_return;
        }
        ShareTarget::share(path);
    } catch (const std::exception& error) {
        problem = error.what();
    }
    if (!problem.empty() && alive) {
        g_debug("%s", problem.c_str());
        page->context().showSnackBar(problem, SnackKind::red);
    }
}

// The job and the printer are held by value, so they last through the waits even if the page goes.
// A PrinterError has its own handler ahead of the general one, which keeps it from being logged
// twice.
Task<void> InvoicePrintPage::printOnPrinter(InvoicePrintPage* page, LifetimeGuard::Token alive,
                                            PrinterJob job,
                                            std::shared_ptr<ReceiptPrinter> printer) {
    std::string problem;
    try {
        auto loading = receiptTexts();
        std::shared_ptr<const AppLocalizations> texts = co_await loading;
        if (!alive) {
            co_return;
        }
        // Sent off the main loop, with the printer's time-out.
        auto printing = job(page->receiptServices(*texts), std::move(printer));
        co_await printing;
    } catch (const PrinterError& error) {
        // Already in the debug log.
        problem = error.what();
    } catch (const std::exception& error) {
        problem = error.what();
        g_debug("Error printing invoice: %s", problem.c_str());
    }
    if (!alive) {
        co_return;
    }
    // Reached after success and failure alike, so a failed print can be tried again.
    page->printerButton_.set_sensitive(true);
    if (!problem.empty()) {
        page->context().showSnackBar(problem, SnackKind::red);
    }
}

}  // namespace pos
