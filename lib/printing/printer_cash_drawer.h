#pragma once

#include <memory>
#include <string>

#include <sigc++/sigc++.h>

#include "async/lifetime_guard.h"
#include "async/task.h"
#include "flows/receipt/cash_drawer.h"
#include "printing/receipt_printer.h"
#include "storage/database/my_database.h"

namespace pos {

// The drawer on the receipt printer's kick port: a stored sale paid (partly) in cash opens it
// once, in the background, so the placement never waits for the printer.
class PrinterCashDrawer : public CashDrawer {
  public:
    PrinterCashDrawer(MyDatabase& db, std::shared_ptr<ReceiptPrinter> printer);

    void orderStored(const OrderModel& placed) override;
    // Emitted with the reason when the drawer of a cash sale did not open: the cashier must
    // know before handing out change.
    sigc::signal<void(const std::string&)>& signalFailed() { return failed_; }

  private:
    Task<void> open(Order order);

    MyDatabase& db_;
    std::shared_ptr<ReceiptPrinter> printer_;
    sigc::signal<void(const std::string&)> failed_;
    LifetimeGuard guard_;
};

}  // namespace pos
