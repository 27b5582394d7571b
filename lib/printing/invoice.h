#pragma once

#include <optional>
#include <string>
#include <vector>

#include "async/task.h"
#include "models/customer/customer.h"
#include "models/order/order.h"
#include "printing/mono_image.h"
#include "printing/pdf_flow.h"
#include "printing/receipt_services.h"

namespace pos {

// The paper the preview offers. The receipt is laid out on A4 whichever is chosen; the print
// dialog scales it to the paper.
enum class PageFormat { A4, Letter };

// One payment as the receipt shows it.
struct InvoicePayment {
    std::optional<double> amount;
    // Empty when the payment's method is not among the stored ones.
    std::string paymentName;

    bool operator==(const InvoicePayment&) const = default;
};

// The receipt of one placed order: as a PDF document and as the receipt printer's stream.
class Invoice {
  public:
    static constexpr const char* kLogo = "assets/images/logo.png";
    static constexpr const char* kPrinterLogo = "assets/images/black-and-white-logo.png";
    static constexpr const char* kMoneyFont = "assets/font/Roboto-Medium.ttf";
    static constexpr int kPrinterLogoSize = 150;

    Invoice(Order order, Customer customer, ReceiptServices services);

    Order order;
    Customer customer;
    double totalDiscount = 0;
    std::string agentName;
    std::vector<InvoicePayment> payments;

    // The payments with the names of their stored methods, in the order's order. A payment whose
    // method is not stored keeps its amount, with an empty name.
    Task<void> paymentName();
    // The sum of the lines' discount amounts (absent counts as 0), kept and returned.
    double getTotalDiscounts();
    // The agent's name, the payments and the total discount.
    Task<void> setValues();

    // The PDF bytes; fails when the font or the logo cannot be read. Drawn off the main loop.
    Task<std::string> buildPdf();
    // The document's blocks, from the values set; the time is taken now from the clock.
    PdfFlow layout() const;

    // The receipt printer's stream for paper of the given line width, from the values set; the
    // time is taken now from the clock.
    std::string printerBytes(int lineWidth, const MonoImage& logo) const;
    // The printer logo from the bundled picture (150 x 150).
    MonoImage printerLogo() const;

  private:
    std::string now() const;
    std::string money(const std::string& number) const;

    ReceiptServices services_;
};

// The PDF bytes of the order's receipt. The page format is not used for the layout.
Task<std::string> generateInvoice(PageFormat pageFormat, Order order, Customer customer,
                                  ReceiptServices services);

}  // namespace pos
