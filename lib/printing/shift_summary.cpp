/*
 * Lays out the summary of a closed shift in two forms from the same parts: as a PDF flow and as
 * receipt printer bytes. totals and shiftMethods supply the figures to both, so the two agree on
 * which rows appear. The PDF is laid out in the calling coroutine and drawn on a worker thread,
 * while the paper version goes to the printer's send. withShopName fills in the shop and has to be
 * awaited before either, as both print the name as it stands in the summary.
 */
#include "printing/shift_summary.h"

#include <glib.h>

#include <utility>

#include "async/worker_thread.h"
#include "helper/date_format.h"
#include "helper/number_format.h"
#include "helper/session_currency.h"
#include "printing/esc_pos.h"
#include "printing/invoice.h"

namespace pos {
namespace {

// As on the closing screen: two decimals with the session currency; nothing shows the symbol
// alone.
std::string amount(const std::optional<double>& value) {
    return SessionCurrency::amountText(value ? twoDecimals(*value) : "");
}

}  // namespace

// The default cash method comes first and is the only one with a count. Its difference is the
// counted cash plus the difference of the first paymentInput entry, or plus zero without one: 250
// counted and -200 stored give 50. The other methods carry no count, and both layouts then leave
// out their counted and difference rows.
std::vector<ShiftMethod> shiftMethods(const ShiftSummary& summary) {
    const CashClose& close = summary.close;
    std::vector<ShiftMethod> methods;
    double serverDifference = 0;
    if (close.paymentInput && !close.paymentInput->empty()) {
        serverDifference = close.paymentInput->front().second.difference.value_or(0.0);
    }
    if (close.defaultCashDetails) {
        methods.push_back({close.defaultCashDetails->name.value_or(""),
                           close.defaultCashDetails->amount, summary.countedCash,
                           summary.countedCash + serverDifference});
    }
    for (const OtherPaymentMethod& other :
         close.otherPaymentMethods.value_or(std::vector<OtherPaymentMethod>{})) {
        methods.push_back({other.name.value_or(""), other.amount, std::nullopt, std::nullopt});
    }
    return methods;
}

// Keeps references to the texts and the clock, which have to outlive the document; the summary is
// its own.
ShiftSummaryDocument::ShiftSummaryDocument(ShiftSummary summary, const AppLocalizations& texts,
                                           const Clock& clock)
    : summary_(std::move(summary)), texts_(texts), clock_(clock) {}

// Read anew at each layout, so the paper shows when it was made, not when the shift closed.
std::string ShiftSummaryDocument::now() const {
    return formatDateTime(localNow(clock_));
}

// With 12 orders the first label is the translated "total" followed by " 12 order"; without order
// details its amount stays empty.
std::vector<ShiftSummaryDocument::Line> ShiftSummaryDocument::totals() const {
    const CashClose& close = summary_.close;
    std::string orders = texts_.translate("total") + " ";
    std::optional<double> ordersAmount;
    if (close.ordersDetails) {
        if (close.ordersDetails->quantity) {
            orders += std::to_string(*close.ordersDetails->quantity);
        }
        ordersAmount = close.ordersDetails->amount;
    }
    orders += " order";
    return {{orders, amount(ordersAmount)},
            {texts_.translate("payment"), amount(close.paymentsAmount)},
            {texts_.translate("customerAccount"), amount(close.payLaterAmount)}};
}

PdfFlow ShiftSummaryDocument::layout() const {
    PdfFlow flow;
    flow.header = {PdfText{texts_.translate("closingControl"), 16},
                   PdfText{summary_.shop, 12},
                   PdfText{summary_.cashier, 12},
                   PdfText{now(), 12},
                   PdfSpace{8},
                   PdfDivider{75},
                   PdfSpace{16}};
    auto& body = flow.body;
    // totals returns a fresh vector that lives until the loop ends, so its strings can be moved
    // out.
    for (Line& line : totals()) {
        body.emplace_back(PdfRow{std::move(line.label), std::move(line.amount), 14, false, true});
    }
    for (const ShiftMethod& method : shiftMethods(summary_)) {
        body.emplace_back(PdfSpace{16});
        body.emplace_back(PdfRow{method.name, "", 14});
        body.emplace_back(
            PdfRow{texts_.translate("expected"), amount(method.expected), 12, false, true});
        if (method.counted) {
            body.emplace_back(
                PdfRow{texts_.translate("counted"), amount(method.counted), 12, false, true});
            body.emplace_back(
                PdfRow{texts_.translate("difference"), amount(method.difference), 12, false, true});
        }
    }
    if (!summary_.notes.empty()) {
        body.emplace_back(PdfSpace{16});
        body.emplace_back(PdfRow{texts_.translate("notes"), "", 14});
        body.emplace_back(PdfRow{summary_.notes, "", 12});
    }
    return flow;
}

std::string ShiftSummaryDocument::printerBytes(int lineWidth) const {
    const ReceiptColumns columns{lineWidth};
    constexpr int kMedium = EscPosWriter::kMedium;
    EscPosWriter printer;
    printer.initialize();
    printer.text(texts_.translate("closingControl"), EscPosWriter::kLarge, EscAlign::Centre, true);
    printer.text(summary_.shop, kMedium, EscAlign::Centre, true);
    printer.text(summary_.cashier, kMedium, EscAlign::Centre, false);
    printer.text(now(), kMedium, EscAlign::Centre, false);
    printer.align(EscAlign::Centre).text(std::string(20, '-'));
    // Two characters move from the label cell to the amount cell; the sum stays labelWidth() plus
    // kAmountWidth.
    auto row = [&](std::string label, std::string value) {
        printer.row({{std::move(label), columns.labelWidth() - 2, EscAlign::Left},
                     {std::move(value), ReceiptColumns::kAmountWidth + 2, EscAlign::Right}});
    };
    printer.bold(false);
    for (Line& line : totals()) {
        row(std::move(line.label), std::move(line.amount));
    }
    for (const ShiftMethod& method : shiftMethods(summary_)) {
        printer.text("");
        printer.bold(true);
        printer.row({{method.name, lineWidth, EscAlign::Left}});
        printer.bold(false);
        row(texts_.translate("expected"), amount(method.expected));
        if (method.counted) {
            row(texts_.translate("counted"), amount(method.counted));
            row(texts_.translate("difference"), amount(method.difference));
        }
    }
    if (!summary_.notes.empty()) {
        printer.text("");
        printer.bold(true).text(texts_.translate("notes"));
        printer.bold(false);
        printer.row({{summary_.notes, lineWidth, EscAlign::Left}});
    }
    printer.text("");
    printer.cut();
    return printer.bytes();
}

Task<ShiftSummary> withShopName(ShiftSummary summary, MySharedPref prefs) {
    auto reading = prefs.getShopName();
    summary.shop = co_await reading;
    co_return summary;
}

Task<std::string> buildShiftSummaryPdf(ShiftSummary summary, const AppLocalizations& texts,
                                       const Clock& clock, AssetBundle& assets) {
    // The layout is finished here, before the drawing starts, so the worker touches neither texts
    // nor clock; it gets the flow and the font path as its own values.
    PdfFlow flow = ShiftSummaryDocument(std::move(summary), texts, clock).layout();
    std::filesystem::path font = assets.path(Invoice::kMoneyFont);
    auto drawing = runOnWorkerThread(
        [flow = std::move(flow), font = std::move(font)] { return renderPdf(flow, font); });
    co_return co_await drawing;
}

// The line width comes from the printer, hence the null check before the bytes are built. Only a
// PrinterError is logged; it goes on to the caller unchanged, as does any other exception, though
// without a log line.
Task<void> printShiftSummary(ShiftSummary summary, const AppLocalizations& texts,
                             const Clock& clock, std::shared_ptr<ReceiptPrinter> printer) {
    try {
        if (!printer) {
            throw PrinterError("No receipt printer is set up.");
        }
        std::string bytes =
            ShiftSummaryDocument(std::move(summary), texts, clock).printerBytes(printer->columns());
        auto sending = printer->send(std::move(bytes));
        co_await sending;
    } catch (const PrinterError& error) {
        g_debug("Error printing the shift summary: %s", error.what());
        throw;
    }
}

}  // namespace pos
