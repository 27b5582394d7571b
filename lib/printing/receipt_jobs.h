#pragma once

#include <memory>
#include <vector>

#include "async/task.h"
#include "models/customer/customer.h"
#include "models/order/order.h"
#include "models/payment/payment.h"
#include "printing/receipt_printer.h"
#include "printing/receipt_services.h"

namespace pos {

// Prints the order's receipt on the receipt printer. A failure is written to the debug log as
// "Error printing invoice: " and the problem, and fails the task with a PrinterError whose
// message the page shows to the cashier.
Task<void> printInvoice(Order order, Customer customer, ReceiptServices services,
                        std::shared_ptr<ReceiptPrinter> printer);

// Whether the order took money in a stored method of type "cash".
bool paidInCash(const Order& order, const std::vector<Payment>& methods);

// After an order has been stored: opens the cash drawer when the printer has one and the order
// was paid (partly) in cash, whatever the paper state. A drawer that does not open fails the
// task with a PrinterError for the cashier (also written to the debug log); the sale stands.
Task<void> openDrawerForCashSale(Order order, MyDatabase& db,
                                 std::shared_ptr<ReceiptPrinter> printer);

}  // namespace pos
