/*
 * Runs two printer jobs for an order as tasks: one turns the order into bytes and sends them, the
 * other pulses the drawer after looking up the stored payment methods. Both catch what goes wrong,
 * log it and fail with a PrinterError, so callers handle one exception type. Without a printer the
 * first fails, while the second ends quietly.
 */
#include "printing/receipt_jobs.h"

#include <glib.h>

#include <utility>

#include "printing/invoice.h"

namespace pos {
namespace {

// Rethrowing is how the code looks inside an exception_ptr; the message survives for anything
// derived from std::exception, and other thrown types get a fixed text.
PrinterError asPrinterError(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const PrinterError& error) {
        return error;
    } catch (const std::exception& error) {
        return PrinterError(error.what());
    } catch (...) {
        return PrinterError("The receipt could not be printed.");
    }
}

}  // namespace

Task<void> printInvoice(Order order, Customer customer, ReceiptServices services,
                        std::shared_ptr<ReceiptPrinter> printer) {
    std::exception_ptr failure;
    try {
        if (!printer) {
            throw PrinterError("No receipt printer is set up.");
        }
        Invoice invoice(std::move(order), std::move(customer), services);
        auto values = invoice.setValues();
        co_await values;
        std::string bytes = invoice.printerBytes(printer->columns(), invoice.printerLogo());
        auto sending = printer->send(std::move(bytes));
        co_await sending;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        PrinterError error = asPrinterError(failure);
        g_debug("Error printing invoice: %s", error.what());
        throw error;
    }
}

// A payment counts only with an amount above zero: card 20 and cash 5 gives true, card 25 and cash
// 0 gives false. An order without payments gives false, and a stored method without an id never
// matches.
bool paidInCash(const Order& order, const std::vector<Payment>& methods) {
    for (const PaymentIds& payment : order.paymentMethodId.value_or(std::vector<PaymentIds>{})) {
        if (payment.amount.value_or(0.0) <= 0) {
            continue;
        }
        for (const Payment& method : methods) {
            if (method.id && method.id == payment.paymentId && method.type == "cash") {
                return true;
            }
        }
    }
    return false;
}

Task<void> openDrawerForCashSale(Order order, MyDatabase& db,
                                 std::shared_ptr<ReceiptPrinter> printer) {
    if (!printer || !printer->hasCashDrawer()) {
        co_return;
    }
    std::exception_ptr failure;
    try {
        auto reading = db.getPaymentMethods();
        const std::vector<Payment> methods = co_await reading;
        if (paidInCash(order, methods)) {
            auto opening = printer->openDrawer();
            co_await opening;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const PrinterError error("The cash drawer did not open: " +
                                 std::string(asPrinterError(failure).what()));
        g_debug("%s", error.what());
        throw error;
    }
}

}  // namespace pos
