/*
 * Keeps the till's order rows in memory and derives from them the one tab the history shows. A
 * reload replaces allOrders_ from the database, then setOfflineSelect or showTabKeepingSelection
 * filters it into shownOrders_ and tells the listeners. Reloads can overlap with each other and
 * with orders being marked as sent, so a reload counter decides whose rows count, and
 * syncedMeanwhile_ carries the marks over to rows that were read too early to have them.
 */
#include "providers/order_provider.h"

#include <glib.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "helper/date_format.h"
#include "storage/database/database_health.h"

namespace pos {

namespace {

constexpr const char* kSync = "sync";

std::int64_t stampOf(std::chrono::system_clock::time_point moment) {
    return std::chrono::duration_cast<std::chrono::microseconds>(moment.time_since_epoch()).count();
}

// With an offset the day may run past the end of the month: 31 March plus 1 gives day 32.
// rangeBounds counts on fromLocal to carry that into the next month.
LocalDateTime midnightOf(std::chrono::year_month_day day, int dayOffset = 0) {
    return {
        int(day.year()), int(unsigned(day.month())), int(unsigned(day.day())) + dayOffset, 0, 0, 0};
}

std::chrono::year_month_day dayOf(const LocalDateTime& local) {
    return std::chrono::year(local.year) / std::chrono::month(unsigned(local.month)) /
           std::chrono::day(unsigned(local.day));
}

}  // namespace

OrderProvider::OrderProvider(MyDatabase& db, Clock& clock, OrderSends& sends)
    : db_(db), clock_(clock) {
    // Connected before the first load is issued, so an order marked while that load is being read
    // is not lost. The slot holds a bare this, which is why the destructor disconnects it.
    synced_ = sends.signalSynced().connect([this](const std::string& name) { markSynced(name); });
    issue(fetchOrderFromDatabase());
}

OrderProvider::~OrderProvider() {
    synced_.disconnect();
}

Task<void> OrderProvider::fetchOrderFromDatabase() {
    return reload();
}

Task<void> OrderProvider::reload() {
    auto alive = guard_.token();
    // If reloads 1 and 2 overlap and 1 finishes last, its number no longer equals reloads_ and its
    // rows are dropped, so the rows of an old range cannot replace those of a newer one.
    const std::uint64_t reload = ++reloads_;
    ++reloading_;
    // What was moved before now is on disk before this read runs.
    syncedMeanwhile_.clear();
    Task<std::vector<OrderData>> rows;
    if (range_) {
        const auto [from, to] = rangeBounds(*range_, clock_.now());
        rows = db_.getOrderRowsByDate(from, to);
    } else {
        rows = db_.getOrderRows();
    }
    auto reading = readOrFailure(db_.file(), std::move(rows));
    auto read = co_await reading;
    if (!alive) {
        co_return;
    }
    // Counted down before the stale check, because a dropped reload must undo its own increment
    // too; otherwise markSynced would go on collecting names after the last reload had ended.
    --reloading_;
    if (reload != reloads_) {
        co_return;
    }
    if (read.failed()) {
        // The tab keeps what it showed; the history says why it could not read the rest.
        readFailure_ = std::move(read.failure);
        g_message("orders not read: %s", readFailure_.c_str());
        notifyListeners();
        co_return;
    }
    readFailure_.clear();
    allOrders_ = std::move(read.value);
    // These rows may have been read before the orders were marked. Without applying the marks
    // again, a sent order would drop back to the offline tab until the next reload.
    for (const auto& name : syncedMeanwhile_) {
        for (auto& order : allOrders_) {
            if (order.name == name) {
                order.status = kSync;
            }
        }
    }
    syncedMeanwhile_.clear();
    setOfflineSelect(false);
}

Task<void> OrderProvider::chooseDateRange(std::chrono::year_month_day first,
                                          std::chrono::year_month_day last) {
    first = std::max(first, kFirstSelectableDay);
    last = std::min(last, lastSelectableDay());
    // Clamping has already happened, so a range that starts tomorrow now ends before it begins and
    // is refused, as is a first day that does not exist, such as 30 February 2024. Nothing has
    // been changed yet, so the old range stays in force.
    if (!first.ok() || !last.ok() || first > last) {
        throw std::invalid_argument("the range's first day is after its last");
    }
    range_ = DayRange{first, last};
    // Listeners hear of the new range text before its rows are in; the old rows stay on show until
    // the reload ends.
    setDateRange(rangeText(*range_));
    auto reloading = reload();
    co_await reloading;
}

Task<void> OrderProvider::clearDateRange() {
    range_.reset();
    setDateRange({});
    auto reloading = reload();
    co_await reloading;
}

void OrderProvider::setDateRange(std::string text) {
    dateRange_ = std::move(text);
    notifyListeners();
}

void OrderProvider::setOfflineSelect(bool offline) {
    offline_ = offline;
    selectedIndex_ = 0;
    shownOrders_ = filterOnlineOfflineList(offline);
    notifyListeners();
}

std::vector<OrderData> OrderProvider::filterOnlineOfflineList(bool offline) const {
    const char* wanted = offline ? "unsync" : kSync;
    std::vector<OrderData> shown;
    for (const auto& order : allOrders_) {
        if (order.status == wanted) {
            shown.push_back(order);
        }
    }
    return shown;
}

void OrderProvider::setSelectedOrderIndex(std::size_t index) {
    selectedIndex_ = index;
    notifyListeners();
}

// The pointer leads into shownOrders_ and is good only until that list is next rebuilt.
// setSelectedOrderIndex stores its index unchecked, so the bounds test has to be here.
const OrderData* OrderProvider::selectedOrder() const {
    return selectedIndex_ < shownOrders_.size() ? &shownOrders_[selectedIndex_] : nullptr;
}

void OrderProvider::markSynced(const std::string& name) {
    // The name is noted for the rows still being read, and the rows now held are marked as well,
    // since they stay on show if that read fails.
    if (reloading_ > 0) {
        syncedMeanwhile_.push_back(name);
    }
    bool changed = false;
    for (auto& order : allOrders_) {
        if (order.name == name && order.status != kSync) {
            order.status = kSync;
            changed = true;
        }
    }
    if (changed) {
        showTabKeepingSelection();
    }
}

void OrderProvider::showTabKeepingSelection() {
    // The name is copied because the next statement replaces the list that selectedOrder() points
    // into.
    const std::optional<std::string> selected =
        selectedOrder() ? selectedOrder()->name : std::nullopt;
    shownOrders_ = filterOnlineOfflineList(offline_);
    auto same = std::find_if(shownOrders_.begin(), shownOrders_.end(),
                             [&](const OrderData& order) { return order.name == selected; });
    // With A, B, C on the offline tab and C selected, sending A moves the selection from index 2
    // to 1, still on C. Sending C instead leaves index 2 past the end of A, B, so it falls back to
    // 1. The test of selected keeps an order without a name from matching another nameless one.
    if (selected && same != shownOrders_.end()) {
        selectedIndex_ = static_cast<std::size_t>(same - shownOrders_.begin());
    } else if (selectedIndex_ >= shownOrders_.size()) {
        // The selected order left the tab: the one that took its place, or the last.
        selectedIndex_ = shownOrders_.empty() ? 0 : shownOrders_.size() - 1;
    }
    notifyListeners();
}

Task<std::optional<OrderModel>> OrderProvider::loadOrder(std::string name) {
    return db_.getOrder(std::move(name));
}

std::chrono::year_month_day OrderProvider::lastSelectableDay() const {
    return dayOf(toLocal(clock_.now()));
}

std::pair<std::int64_t, std::int64_t> OrderProvider::rangeBounds(
    const DayRange& range, std::chrono::system_clock::time_point now) {
    const std::int64_t from = stampOf(fromLocal(midnightOf(range.first)));
    if (range.last == dayOf(toLocal(now))) {
        return {from, stampOf(now)};
    }
    // The next day's midnight less one microsecond: right on days of 23 or 25 hours too.
    return {from, stampOf(fromLocal(midnightOf(range.last, 1))) - 1};
}

std::string OrderProvider::rangeText(const DayRange& range) {
    return formatDate(midnightOf(range.first)) + "-" + formatDate(midnightOf(range.last));
}

// An order without a creation date shows the start of 1970 in local time. The cast is needed
// because the system clock's tick is not microseconds on every platform.
std::string OrderProvider::cardDate(const OrderData& order) {
    const auto moment = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::microseconds(order.creationDate.value_or(0))));
    return formatMonthDayYearTime(toLocal(moment));
}

}  // namespace pos
