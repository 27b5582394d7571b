#pragma once

#include <memory>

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

  private:
    MyDatabase& db_;
    std::shared_ptr<ReceiptPrinter> printer_;
};

}  // namespace pos
