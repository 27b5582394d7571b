#pragma once

#include <cstdint>
#include <optional>

#include "async/lifetime_guard.h"
#include "async/task.h"
#include "models/balanceModel/cash_open.h"
#include "storage/shared_pref.h"

namespace pos {

// The selling screen's decisions: whether the opening cash is still to be counted and where a
// scanner's burst goes.
class DashBoardFlow {
  public:
    // The screen in front of the cashier, as far as scans are concerned.
    enum class Front { dashboardProducts, dashboardOtherTab, cartEditor, refusesScans, other };
    enum class ScanRoute { toCart, refused, notAScan };

    DashBoardFlow(std::optional<CashOpen> cashOpen, MySharedPref prefs);

    // True when the session was just opened with cash control and the opening cash is still to
    // be counted. Reads the shop's configuration id as well.
    Task<bool> openingBalanceDue();
    // The configuration id read by the last check.
    std::int64_t configId() const { return configId_; }

    // Bursts are scans wherever the cart can be edited; a screen that takes money refuses them
    // so that a code never lands in an amount; elsewhere keys are typing.
    static ScanRoute routeScan(Front front);

  private:
    std::optional<CashOpen> cashOpen_;
    MySharedPref prefs_;
    std::int64_t configId_ = 0;
    LifetimeGuard guard_;
};

}  // namespace pos
