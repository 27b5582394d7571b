#pragma once

#include "models/order/order_model.h"

namespace pos {

// What the till's cash drawer does once a sale is stored. A till without a receipt printer has
// a drawer nobody opens; the root puts the printer's drawer in its place when one is set up.
class CashDrawer {
  public:
    virtual ~CashDrawer() = default;
    // Called after the order is on disk; must never hold up or fail the sale.
    virtual void orderStored(const OrderModel& placed) { (void)placed; }
};

}  // namespace pos
