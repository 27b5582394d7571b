#include "printing/receipt_jobs.h"

#include <glib.h>

#include <utility>

#include "printing/esc_pos.h"
#include "printing/invoice.h"

namespace pos {
namespace {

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
        co_await invoice.setValues();
        std::string bytes = invoice.printerBytes(printer->columns(), invoice.printerLogo());
        co_await printer->send(std::move(bytes));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        PrinterError error = asPrinterError(failure);
        g_debug("Error printing invoice: %s", error.what());
        throw error;
    }
}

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
    try {
        const std::vector<Payment> methods = co_await db.getPaymentMethods();
        if (paidInCash(order, methods)) {
            co_await printer->send(EscPosWriter::drawerPulse());
        }
    } catch (const std::exception& error) {
        g_debug("The cash drawer did not open: %s", error.what());
    }
}

}  // namespace pos
