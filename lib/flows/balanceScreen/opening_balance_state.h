#pragma once

#include <cstdint>

#include "flows/balanceScreen/cash_count.h"
#include "models/balanceModel/cash_open.h"
#include "models/balanceModel/cash_open_body.h"

namespace pos {

// The opening balance counted before selling: one for the whole run, owned by the root, shared
// by every opening of the opening-balance and counting dialogs.
class OpeningBalanceState : public CashCount {
  public:
    using CashCount::CashCount;

    // The dashboard opens the dialog for a session start's CashOpen: its denominations, every
    // count 0, and the CONFIG_ID read at that moment, which the submission uses. The amount, the
    // texts and the counted mark stay as an earlier opening left them.
    void openingBalanceDialog(const CashOpen& cashOpen, std::int64_t configId);
    std::int64_t configId() const { return configId_; }

    // "openSession": the body of the cash-open request.
    CashOpenBody openSession() const;

  private:
    std::int64_t configId_ = 0;
};

}  // namespace pos
