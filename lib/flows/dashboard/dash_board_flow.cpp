/*
 * Decides whether the opening cash must be counted, from the cash-open data given at construction
 * and the stored preferences, and maps the screen in front to a scan route.
 */
#include "flows/dashboard/dash_board_flow.h"

#include <utility>

namespace pos {

DashBoardFlow::DashBoardFlow(std::optional<CashOpen> cashOpen, MySharedPref prefs)
    : cashOpen_(std::move(cashOpen)), prefs_(std::move(prefs)) {}

Task<bool> DashBoardFlow::openingBalanceDue() {
    // The flow may be gone before the answers are.
    auto alive = guard_.token();
    const MySharedPref prefs = prefs_;
    // Worked out before the first co_await, while the members certainly exist.
    const bool cashControl = cashOpen_ && cashOpen_->succeeded();
    // Tasks are named locals: g++ 12 mishandles temporaries awaited in place.
    auto readOpened = prefs.getAppOpened();
    const bool appOpened = co_await readOpened;
    auto readConfig = prefs.getConfigId();
    const std::int64_t configId = co_await readConfig;
    // Only the member write depends on the flow still existing; the answer is returned either way.
    if (alive) {
        configId_ = configId;
    }
    co_return cashControl&& appOpened;
}

DashBoardFlow::ScanRoute DashBoardFlow::routeScan(Front front) {
    switch (front) {
        case Front::dashboardProducts:
        case Front::cartEditor:
            return ScanRoute::toCart;
        case Front::refusesScans:
            return ScanRoute::refused;
        case Front::dashboardOtherTab:
        case Front::other:
            break;
    }
    return ScanRoute::notAScan;
}

}  // namespace pos
