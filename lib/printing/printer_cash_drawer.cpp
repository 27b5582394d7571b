/*
 * Opens the cash drawer through the receipt printer once an order is stored, and passes a failure
 * on as a signal instead of throwing it to the caller.
 */
#include "printing/printer_cash_drawer.h"

#include <exception>
#include <utility>

#include "printing/receipt_jobs.h"

namespace pos {

PrinterCashDrawer::PrinterCashDrawer(MyDatabase& db, std::shared_ptr<ReceiptPrinter> printer)
    : db_(db), printer_(std::move(printer)) {}

void PrinterCashDrawer::orderStored(const OrderModel& placed) {
    // One placement is one sale: the drawer opens once for it.
    if (!printer_ || !placed.orders || placed.orders->empty()) {
        return;
    }
    issue(open(placed.orders->front()));
}

Task<void> PrinterCashDrawer::open(Order order) {
    auto alive = guard_.token();
    std::string problem;
    try {
        auto opening = openDrawerForCashSale(std::move(order), db_, printer_);
        co_await opening;
    } catch (const std::exception& error) {
        problem = error.what();
    }
    // This object may be gone after the wait, so alive is checked before failed_ is touched.
    if (alive && !problem.empty()) {
        failed_.emit(problem);
    }
}

}  // namespace pos
