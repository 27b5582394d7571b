#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sigc++/sigc++.h>

#include "async/clock.h"
#include "async/lifetime_guard.h"
#include "async/task.h"
#include "flows/orderHistory/order_sends.h"
#include "models/order/order_data.h"
#include "models/order/order_model.h"
#include "providers/change_notifier.h"
#include "storage/database/my_database.h"

namespace pos {

// The orders stored on this till for the order history, split into those the server accepted
// ("sync", the online tab) and those still to send ("unsync", the offline tab), optionally
// narrowed to a range of days.
//
// The lists hold the rows as the history lists them (name, stamp, status; no content), so ten
// thousand orders load and switch tabs at once; an order's content is read when it is opened.
class OrderProvider : public ChangeNotifier {
  public:
    // The first and last day of a chosen range, both included.
    struct DayRange {
        std::chrono::year_month_day first;
        std::chrono::year_month_day last;
        bool operator==(const DayRange&) const = default;
    };

    static constexpr std::chrono::year_month_day kFirstSelectableDay{
        std::chrono::year(2020), std::chrono::January, std::chrono::day(1)};

    // Starts with empty lists on the online tab and no range, then loads the stored orders.
    // Orders moved to "sync" by any sender are shown so at once, keeping tab and selection.
    OrderProvider(MyDatabase& db, Clock& clock, OrderSends& sends);
    ~OrderProvider() override;
    OrderProvider(const OrderProvider&) = delete;
    OrderProvider& operator=(const OrderProvider&) = delete;

    // Every stored order, or, while a range is chosen, those within it (its bounds worked out
    // anew, so a range ending today takes in the orders placed since); then the online tab with
    // its first order selected.
    Task<void> fetchOrderFromDatabase();
    // Chooses the range (clamped to the selectable days) and reloads within it. Fails, changing
    // nothing, when the first day is after the last.
    Task<void> chooseDateRange(std::chrono::year_month_day first, std::chrono::year_month_day last);
    // No range any more: every stored order.
    Task<void> clearDateRange();

    void setOfflineSelect(bool offline);
    // The orders of one tab, in stored order.
    std::vector<OrderData> filterOnlineOfflineList(bool offline) const;
    void setSelectedOrderIndex(std::size_t index);
    // The order now shows as "sync"; tab and selected order stay.
    void markSynced(const std::string& name);

    // The content of a listed order, read when its detail opens; nothing when it is gone.
    Task<std::optional<OrderModel>> loadOrder(std::string name);

    // Why the last load could not read the stored orders (the path and SQLite's words); empty
    // once a load has read them.
    const std::string& readFailure() const { return readFailure_; }
    const std::vector<OrderData>& allOrders() const { return allOrders_; }
    const std::vector<OrderData>& shownOrders() const { return shownOrders_; }
    bool offlineSelected() const { return offline_; }
    std::size_t selectedIndex() const { return selectedIndex_; }
    // The shown order at the selected index; nothing when the tab is empty.
    const OrderData* selectedOrder() const;
    // "2024-03-01-2024-03-05", or empty when no range is chosen.
    const std::string& dateRange() const { return dateRange_; }
    const std::optional<DayRange>& chosenRange() const { return range_; }

    // The last day the range dialog offers: today.
    std::chrono::year_month_day lastSelectableDay() const;

    // From 00:00 of the first day to the last microsecond of the last day, or to `now` when the
    // last day is today; as order stamps (microseconds since 1970).
    static std::pair<std::int64_t, std::int64_t> rangeBounds(
        const DayRange& range, std::chrono::system_clock::time_point now);
    static std::string rangeText(const DayRange& range);
    // A card's date: "3/5/2024 3:04:05 AM" in local time.
    static std::string cardDate(const OrderData& order);

  private:
    Task<void> reload();
    void setDateRange(std::string text);
    void showTabKeepingSelection();

    MyDatabase& db_;
    Clock& clock_;
    std::vector<OrderData> allOrders_;
    std::vector<OrderData> shownOrders_;
    bool offline_ = false;
    std::size_t selectedIndex_ = 0;
    std::string dateRange_;
    std::string readFailure_;
    std::optional<DayRange> range_;
    // Reloads issued; only the latest one's rows are taken.
    std::uint64_t reloads_ = 0;
    std::size_t reloading_ = 0;
    // Orders moved to "sync" while a reload was being read, applied to its rows.
    std::vector<std::string> syncedMeanwhile_;
    sigc::connection synced_;
    LifetimeGuard guard_;
};

}  // namespace pos
