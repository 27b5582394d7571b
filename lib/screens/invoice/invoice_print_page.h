#pragma once

#include <gtkmm.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "async/task.h"
#include "customWidgets/app_bar.h"
#include "engine/screen.h"
#include "models/customer/customer.h"
#include "models/order/order.h"
#include "printing/invoice.h"
#include "printing/pdf_preview.h"
#include "printing/receipt_printer.h"
#include "printing/receipt_services.h"
#include "screens/invoice/pdf_pages_view.h"

namespace pos {

class AppLocalizations;

// A PDF document of the till (an order's receipt, a shift's summary) previewed page by page, to
// print through the desktop's print dialog, share, or save as "document.pdf" in the documents
// folder. An order's receipt also prints on the receipt printer when one is set up.
class InvoicePrintPage : public Gtk::Box, public Screen {
  public:
    // Builds the document's PDF bytes for the chosen paper.
    using DocumentBuilder = std::function<Task<std::string>(PageFormat, ReceiptServices)>;
    // Prints the document on the receipt printer.
    using PrinterJob = std::function<Task<void>(ReceiptServices, std::shared_ptr<ReceiptPrinter>)>;
    // Opens a saved file with the desktop's default application for it.
    using FileOpener = std::function<void(const std::filesystem::path&)>;

    // The order's receipt, titled "invoice".
    InvoicePrintPage(Order order, Customer customer);
    // Any document, titled with the translation key.
    InvoicePrintPage(std::string titleKey, DocumentBuilder build);
    ~InvoicePrintPage() override;

    // The bytes shown, once built.
    const PdfPreview* document() const { return document_.get(); }
    PdfPagesView& pages() { return pages_; }
    PageFormat pageFormat() const { return format_; }
    void setFileOpener(FileOpener opener) { openFile_ = std::move(opener); }
    bool onShortcut(ShortcutAction action) override;

  protected:
    void onAttached() override;
    void onDetached() override;

  private:
    InvoicePrintPage(std::string titleKey, DocumentBuilder build, PrinterJob printerJob);
    void buildActions();
    void showLoading();
    void showDocument(std::string bytes);
    void showError(const std::string& message);
    void setActionsShown(bool shown);
    ReceiptServices receiptServices(const AppLocalizations& texts);
    void rebuild();

    void onPrint();
    void onShare();
    void onSave();
    void onPrinter();

    static Task<void> load(InvoicePrintPage* page, LifetimeGuard::Token alive,
                           DocumentBuilder build, PageFormat format);
    static Task<void> save(InvoicePrintPage* page, LifetimeGuard::Token alive, std::string bytes);
    static Task<void> share(InvoicePrintPage* page, LifetimeGuard::Token alive, std::string bytes);
    static Task<void> printOnPrinter(InvoicePrintPage* page, LifetimeGuard::Token alive,
                                     PrinterJob job, std::shared_ptr<ReceiptPrinter> printer);

    std::string titleKey_;
    DocumentBuilder build_;
    PrinterJob printerJob_;
    FileOpener openFile_;
    PageFormat format_ = PageFormat::A4;
    bool canShare_ = false;
    std::shared_ptr<ReceiptPrinter> printer_;
    std::shared_ptr<const PdfPreview> document_;
    // Each build is numbered; only the latest one is shown.
    int buildNumber_ = 0;

    AppBar appBar_;
    Gtk::Button printerButton_;
    Gtk::ComboBoxText formatChoice_;
    Gtk::Button printButton_;
    Gtk::Button shareButton_;
    Gtk::Button saveButton_;
    Gtk::Stack body_;
    Gtk::ScrolledWindow scroller_;
    PdfPagesView pages_;
    Gtk::Widget* loading_ = nullptr;
    Gtk::Widget* error_ = nullptr;
};

}  // namespace pos
