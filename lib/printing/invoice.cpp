/*
 * Builds the receipt of one order in two forms, a PDF and a byte stream for a receipt printer.
 * setValues() loads the agent's name, the payment names and the discount sum into members that
 * layout() and printerBytes() read, so it has to finish before either is used. buildPdf() awaits
 * it itself, then lays out the page and draws it on a worker thread; printerBytes() leaves that
 * call to its caller.
 */
#include "printing/invoice.h"

#include <glib.h>

#include <cmath>
#include <utility>

#include "async/worker_thread.h"
#include "helper/date_format.h"
#include "helper/decimal_parse.h"
#include "helper/number_format.h"
#include "helper/session_currency.h"
#include "printing/esc_pos.h"

namespace pos {
namespace {

constexpr const char* kShopTitle = "Ralmo Tessaro POS";
const std::string kDashes(20, '-');

std::string upper(const std::string& text) {
    // GLib maps whole UTF-8 characters, so accented letters are raised too; the returned buffer is
    // copied and then freed.
    gchar* made = g_utf8_strup(text.c_str(), static_cast<gssize>(text.size()));
    std::string result(made);
    g_free(made);
    return result;
}

// A discount or total shows only from 1 on: fractions of a unit are not worth a row.
bool worthARow(double amount) {
    // 0.99 truncates to 0 and is left out, 1.0 is shown, and negative values never are. Callers
    // pass percentages as well as amounts.
    return std::trunc(amount) >= 1;
}

std::string text(const std::optional<std::string>& value) {
    return value.value_or("");
}

// The stored total is the sum as the server received it; the receipt shows it to the cent.
std::string totalText(const std::optional<std::string>& stored) {
    const auto value = parseDecimal(text(stored));
    // A total that cannot be parsed is shown as it was stored, and an absent one as an empty text.
    return value ? centsText(*value) : text(stored);
}

bool present(const std::optional<std::string>& value) {
    return value && !value->empty();
}

}  // namespace

Invoice::Invoice(Order order, Customer customer, ReceiptServices services)
    : order(std::move(order)), customer(std::move(customer)), services_(services) {}

Task<void> Invoice::paymentName() {
    // Tasks are awaited as named locals: g++ 12 frees temporaries of a co_await twice.
    auto reading = services_.db.getPaymentMethods();
    const std::vector<Payment> methods = co_await reading;
    // Cleared so that a second call does not list the payments twice.
    payments.clear();
    for (const PaymentIds& entry : order.paymentMethodId.value_or(std::vector<PaymentIds>{})) {
        // A payment whose method is not found keeps its amount and an empty name.
        InvoicePayment payment{entry.amount, ""};
        for (const Payment& method : methods) {
            // Two unset optionals compare equal, so without the first test a method lacking an id
            // would match a payment lacking one.
            if (method.id && method.id == entry.paymentId) {
                payment.paymentName = text(method.name);
                break;
            }
        }
        payments.push_back(std::move(payment));
    }
}

double Invoice::getTotalDiscounts() {
    // Starts from zero on each call, so calling it again does not add the same lines twice.
    totalDiscount = 0;
    for (const Line& line : order.lines.value_or(std::vector<Line>{})) {
        totalDiscount += line.discountAmount.value_or(0.0);
    }
    return totalDiscount;
}

Task<void> Invoice::setValues() {
    auto agent = services_.prefs.getsAgentName();
    agentName = co_await agent;
    auto naming = paymentName();
    co_await naming;
    getTotalDiscounts();
}

// Gives the time of the call, not a time stored in the order, so a receipt made again later shows
// the later time.
std::string Invoice::now() const {
    return formatDateTime(localNow(services_.clock));
}

std::string Invoice::money(const std::string& number) const {
    return SessionCurrency::symbol() + number;
}

// Describes the page without drawing it, reading the members that setValues() filled.
PdfFlow Invoice::layout() const {
    const AppLocalizations& texts = services_.texts;
    PdfFlow flow;
    auto& header = flow.header;
    header.emplace_back(PdfSpace{8});
    header.emplace_back(PdfImage{services_.assets.path(kLogo), 72});
    header.emplace_back(PdfSpace{16});
    header.emplace_back(PdfText{kShopTitle, 12});
    header.emplace_back(PdfText{"tel - " + services_.settings.shopPhone, 12});
    header.emplace_back(PdfText{services_.settings.shopWeb, 12});
    header.emplace_back(PdfDivider{75});
    header.emplace_back(PdfText{"servedBy " + agentName, 12});
    header.emplace_back(PdfSpace{16});
    if (present(customer.name)) {
        header.emplace_back(PdfText{*customer.name, 14});
    }
    if (present(customer.phone)) {
        header.emplace_back(PdfText{*customer.phone, 14});
    }
    header.emplace_back(PdfSpace{30});

    auto& body = flow.body;
    for (const Line& line : order.lines.value_or(std::vector<Line>{})) {
        body.emplace_back(
            PdfRow{text(line.displayName), money(text(line.priceUnit)), 14, false, true});
        const double discount = line.discount.value_or(0.0);
        // The test is on the percentage, not on the money: 0.5% off a line of 1000 takes 5 off and
        // gets no row here, but its discountAmount still counts in the total of discounts.
        if (worthARow(discount)) {
            body.emplace_back(
                PdfRow{texts.translate("discount") + ": " + twoDecimals(discount) + "%",
                       twoDecimals(line.discountAmount.value_or(0.0)), 14, false, true});
        }
        body.emplace_back(PdfSpace{14});
    }
    body.emplace_back(PdfSpace{16});
    body.emplace_back(PdfRow{upper(texts.translate("total")),
                             " " + money(totalText(order.amountTotal)), 16, false, true});
    body.emplace_back(PdfSpace{16});
    for (const InvoicePayment& payment : payments) {
        // A payment without an amount shows the currency symbol alone.
        body.emplace_back(PdfRow{payment.paymentName,
                                 money(payment.amount ? numberToText(*payment.amount) : ""), 14,
                                 false, true});
    }
    body.emplace_back(PdfSpace{16});
    body.emplace_back(PdfRow{texts.translate("change"),
                             money(twoDecimals(order.amountReturn.value_or(0.0))), 16, false,
                             true});
    body.emplace_back(PdfSpace{16});
    // Tests the sum, so three discounts of 0.40 that are each below 1 still give a row for 1.20.
    if (worthARow(totalDiscount)) {
        body.emplace_back(
            PdfRow{texts.translate("discounts"), money(centsText(totalDiscount)), 14, false, true});
    }
    body.emplace_back(PdfSpace{10});
    body.emplace_back(PdfText{texts.translate("order") + " " + text(order.id), 14});
    body.emplace_back(PdfText{now(), 14});
    return flow;
}

Task<std::string> Invoice::buildPdf() {
    auto values = setValues();
    co_await values;
    // The layout is made before the worker starts, because it reads this object and its services.
    PdfFlow flow = layout();
    std::filesystem::path font = services_.assets.path(kMoneyFont);
    // The flow and the font path are moved into the job, so the drawing does not touch this object
    // from the other thread.
    auto drawing = runOnWorkerThread(
        [flow = std::move(flow), font = std::move(font)] { return renderPdf(flow, font); });
    co_return co_await drawing;
}

// printerBytes() takes the decoded picture as an argument, so one picture can serve several
// receipts.
MonoImage Invoice::printerLogo() const {
    return MonoImage::fromPng(services_.assets.path(kPrinterLogo), kPrinterLogoSize,
                              kPrinterLogoSize);
}

// `lineWidth` counts characters at normal width, and all column widths below derive from it.
std::string Invoice::printerBytes(int lineWidth, const MonoImage& logo) const {
    const AppLocalizations& texts = services_.texts;
    const ReceiptColumns columns{lineWidth};
    constexpr int kMedium = EscPosWriter::kMedium;
    // Prints at the same size as kMedium, since fontSize() enlarges only above 24.
    constexpr int kLineSize = 23;
    EscPosWriter printer;
    printer.initialize();
    printer.align(EscAlign::Centre).image(logo);
    printer.text("");
    printer.text(kShopTitle, EscPosWriter::kLarge, EscAlign::Centre, true);
    printer.text("tel - " + services_.settings.shopPhone, kMedium, EscAlign::Centre, true);
    printer.text(services_.settings.shopWeb, kMedium, EscAlign::Centre, true);
    printer.align(EscAlign::Centre).text(kDashes);
    printer.text(texts.translate("order") + " " + text(order.id), kMedium, EscAlign::Centre, true);
    printer.text(now(), kMedium, EscAlign::Centre, true);
    printer.text("");
    // row() sets alignment but neither size nor weight, so this choice holds for all the item
    // rows.
    printer.fontSize(kLineSize).bold(true);

    for (const Line& line : order.lines.value_or(std::vector<Line>{})) {
        const std::string price = money(text(line.priceUnit));
        // On a 48-character line, a price of 6 characters such as "€12.50" takes 10 and leaves 38
        // for the name; "€112.50" has 7, takes 12 and leaves 36.
        const int nameWidth = columns.nameWidth(price);
        bool first = true;
        // Names are split at blanks here because row() alone would break them in mid-word. Each
        // piece fits its column, so row() prints it on one line.
        for (std::string& piece : splitName(text(line.displayName), nameWidth)) {
            std::vector<EscColumn> row{{std::move(piece), nameWidth, EscAlign::Left}};
            // Only the first piece carries the price; the others are rows with just the name
            // column.
            if (first) {
                row.push_back({price, ReceiptColumns::priceWidth(price), EscAlign::Right});
                first = false;
            }
            printer.row(row);
        }
        const double discount = line.discount.value_or(0.0);
        if (worthARow(discount)) {
            printer.row({{texts.translate("discount") + ": " + twoDecimals(discount) + "%",
                          columns.labelWidth(), EscAlign::Left},
                         {twoDecimals(line.discountAmount.value_or(0.0)),
                          ReceiptColumns::kAmountWidth, EscAlign::Right}});
        }
    }
    printer.text("");
    printer.fontSize(kMedium).bold(true);
    // On a 48-character line the label gets 10 and the amount 38, the reverse of the other rows,
    // to leave room for a long total.
    printer.row(
        {{upper(texts.translate("total")), ReceiptColumns::kTotalLabelWidth, EscAlign::Left},
         {" " + money(totalText(order.amountTotal)), columns.totalAmountWidth(), EscAlign::Right}});
    // An amount longer than its 10 characters wraps within its column: 12 characters print as 10,
    // then 2 on the next line.
    auto amountRow = [&](std::string label, std::string amount) {
        printer.row({{std::move(label), columns.labelWidth(), EscAlign::Left},
                     {std::move(amount), ReceiptColumns::kAmountWidth, EscAlign::Right}});
    };
    for (const InvoicePayment& payment : payments) {
        amountRow(payment.paymentName, money(payment.amount ? numberToText(*payment.amount) : ""));
    }
    amountRow(texts.translate("change"), money(twoDecimals(order.amountReturn.value_or(0.0))));
    if (worthARow(totalDiscount)) {
        amountRow(texts.translate("discounts"), money(centsText(totalDiscount)));
    }
    printer.text("");
    printer.align(EscAlign::Centre).text(kDashes);
    printer.text("servedBy " + agentName, kMedium, EscAlign::Centre, true);
    // Unlike in layout(), an absent name or phone still prints a line here, an empty one.
    printer.text(text(customer.name), kMedium, EscAlign::Centre, true);
    printer.text(text(customer.phone), kMedium, EscAlign::Centre, true);
    printer.cut();
    return printer.bytes();
}

Task<std::string> generateInvoice(PageFormat, Order order, Customer customer,
                                  ReceiptServices services) {
    // The invoice lives in this coroutine's frame, and buildPdf() works on it across its waits, so
    // the task is awaited here; returning it directly would destroy the invoice first.
    Invoice invoice(std::move(order), std::move(customer), services);
    auto building = invoice.buildPdf();
    co_return co_await building;
}

}  // namespace pos
