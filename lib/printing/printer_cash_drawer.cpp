#include "printing/printer_cash_drawer.h"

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
    issue(openDrawerForCashSale(placed.orders->front(), db_, printer_));
}

}  // namespace pos
