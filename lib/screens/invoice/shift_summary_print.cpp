/*
 * Sends an end-of-shift summary to the receipt printer or, without one, to a print page that
 * builds it as a PDF. printShiftSummary() chooses the way and starts it; both ways first pass the
 * summary through withShopName().
 */
#include "screens/invoice/shift_summary_print.h"

#include <glib.h>

#include <memory>
#include <utility>

#include "engine/navigator.h"
#include "engine/screen_context.h"
#include "printing/receipt_texts.h"
#include "screens/invoice/invoice_print_page.h"

namespace pos {
namespace {

Task<std::string> summaryPdf(ShiftSummary summary, ReceiptServices services) {
    auto naming = withShopName(std::move(summary), services.prefs);
    ShiftSummary named = co_await naming;
    auto building =
        buildShiftSummaryPdf(std::move(named), services.texts, services.clock, services.assets);
    co_return co_await building;
}

Task<void> printOnReceiptPrinter(ScreenContext& context, ShiftSummary summary,
                                 std::shared_ptr<ReceiptPrinter> printer) {
    std::string problem;
    // A std::exception from any of the awaited steps becomes a message in a red snack bar instead
    // of leaving the task.
    try {
        auto naming = withShopName(std::move(summary), context.flows().prefs);
        ShiftSummary named = co_await naming;
        auto loading = receiptTexts();
        std::shared_ptr<const AppLocalizations> texts = co_await loading;
        auto printing =
            printShiftSummary(std::move(named), *texts, context.clock(), std::move(printer));
        co_await printing;
    } catch (const std::exception& error) {
        problem = error.what();
    }
    if (!problem.empty()) {
        context.showSnackBar(problem, SnackKind::red);
    }
}

}  // namespace

void printShiftSummary(ScreenContext& context, ShiftSummary summary) {
    std::shared_ptr<ReceiptPrinter> printer;
    try {
        AppServices& services = context.services();
        printer = receiptPrinterFromSettings(services.settings(), services.clock());
    } catch (const std::exception& error) {
        // A printer that cannot be set up counts as none, and the summary goes to the PDF page
        // below.
        g_debug("Receipt printer left out: %s", error.what());
    }
    if (printer) {
        issue(printOnReceiptPrinter(context, std::move(summary), std::move(printer)));
        return;
    }
    // The lambda keeps the summary and hands on a copy, so it can be called again. It ignores the
    // page format, as the PDF is built without it.
    issue(context.navigator().push(std::make_unique<InvoicePrintPage>(
        "closingControl", [summary = std::move(summary)](PageFormat, ReceiptServices services) {
            return summaryPdf(summary, services);
        })));
}

}  // namespace pos
