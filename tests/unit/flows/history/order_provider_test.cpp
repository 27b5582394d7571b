/*
 * Runs OrderProvider against a real database, a clock set by hand and the shared record of sends,
 * and checks which orders each tab lists. Tests store rows first and then call open(), which
 * builds the provider and lets its first load finish. From there the list changes through a tab
 * switch, a date range, a reload, or a notice on sends that an order has gone out.
 */
#include "providers/order_provider.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "history_fixture.h"

namespace pos {
namespace {

using namespace std::chrono_literals;
using std::chrono::year_month_day;

year_month_day day(int y, unsigned m, unsigned d) {
    return std::chrono::year(y) / std::chrono::month(m) / std::chrono::day(d);
}

// Microseconds since the epoch, the unit of the stored order times and of rangeBounds. Fields left
// out of the braces are zero, so {2024, 3, 5} means midnight.
std::int64_t stampAt(const LocalDateTime& local) {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               fromLocal(local).time_since_epoch())
        .count();
}

struct OrderProviderTest : test::HistoryTest {
    // Stores an order as the placement does (no back office needed).
    void store(const std::string& name, const LocalDateTime& at, const std::string& status) {
        OrderModel model;
        model.sessionId = 12;
        Order order;
        order.name = name;
        order.creationDate = formatDateTime(at);
        model.orders = std::vector<Order>{order};
        model.syncStatus = status;
        // The creation time goes in twice, as text inside the content and as a number beside it;
        // both come from the same value so that they agree.
        syncWait(db.insertOrderAndEmptyCart(name, stampAt(at), status, dumpJson(model.toJson())));
    }

    std::vector<std::string> shownNames() const {
        std::vector<std::string> names;
        for (const auto& order : history->shownOrders()) {
            // An order without a name shows up as "?" rather than being dropped, so a comparison
            // of names also catches it.
            names.push_back(order.name.value_or("?"));
        }
        return names;
    }

    void open() {
        history = std::make_unique<OrderProvider>(db, clock, sends);
        // Without this the first load may still be under way and the lists not yet filled. Rows
        // stored after this point appear only after another fetch.
        settle();
    }

    std::unique_ptr<OrderProvider> history;
};

TEST_F(OrderProviderTest, TabsSplitOnlineFromOfflineAndSwitchingSelectsTheFirst) {
    store("a", {2024, 3, 1, 9, 0, 0}, "sync");
    store("b", {2024, 3, 2, 9, 0, 0}, "unsync");
    store("c", {2024, 3, 3, 9, 0, 0}, "sync");
    store("d", {2024, 3, 4, 9, 0, 0}, "unsync");
    open();

    EXPECT_FALSE(history->offlineSelected());
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(history->allOrders().size(), 4u);
    // The list holds what the cards show, not the content.
    EXPECT_FALSE(history->shownOrders()[0].content);
    EXPECT_EQ(OrderProvider::cardDate(history->shownOrders()[0]), "3/1/2024 9:00:00 AM");

    // Moves off the first order beforehand, so that index 0 after the tab switch proves a reset.
    history->setSelectedOrderIndex(1);
    history->setOfflineSelect(true);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"b", "d"}));
    EXPECT_EQ(history->selectedIndex(), 0u);
    history->setSelectedOrderIndex(1);
    history->setOfflineSelect(false);
    EXPECT_EQ(history->selectedIndex(), 0u);
    EXPECT_EQ(history->selectedOrder()->name, "a");

    // The detail's content is read when it opens.
    auto detail = syncWait(history->loadOrder("d"));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->orders->front().creationDate, "2024-03-04 09:00:00");
    // An unknown name gives an empty result, not an exception.
    EXPECT_FALSE(syncWait(history->loadOrder("nowhere")));
}

TEST_F(OrderProviderTest, ARangeTakesWholeDaysAndEndsNowWhenItEndsToday) {
    clock.setNow(fromLocal({2024, 3, 5, 20, 0, 0}));
    store("leap-day-late", {2024, 2, 29, 23, 59, 0}, "sync");
    // Exactly on the lower bound, which is inclusive; the order above it is one minute too early
    // for a range starting on 1 March.
    store("first-midnight", {2024, 3, 1, 0, 0, 0}, "sync");
    store("fifth-evening", {2024, 3, 5, 18, 0, 0}, "sync");
    open();
    ASSERT_EQ(history->shownOrders().size(), 3u);

    // Leaves the default tab so that the reload's return to the online tab can be seen.
    history->setOfflineSelect(true);
    syncWait(history->chooseDateRange(day(2024, 3, 1), day(2024, 3, 5)));
    EXPECT_EQ(history->dateRange(), "2024-03-01-2024-03-05");
    EXPECT_FALSE(history->offlineSelected()) << "a reload ends on the online tab";
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"first-midnight", "fifth-evening"}));

    syncWait(history->clearDateRange());
    EXPECT_EQ(history->dateRange(), "");
    EXPECT_EQ(shownNames().size(), 3u);

    // Bounds: midnight of the first day; the last microsecond of the last, or now when today.
    const auto now = fromLocal({2024, 3, 5, 20, 0, 0});
    // For 1 to 4 March the upper bound is midnight of the 5th minus one microsecond, so an order
    // at that midnight belongs to the next day. With the 5th as last day it is 20:00, the time in
    // now. The last row is a single day whose following day is in another month.
    const struct {
        year_month_day first, last;
        std::int64_t from, to;
    } cases[] = {
        {day(2024, 3, 1), day(2024, 3, 4), stampAt({2024, 3, 1}), stampAt({2024, 3, 5}) - 1},
        {day(2024, 3, 1), day(2024, 3, 5), stampAt({2024, 3, 1}), stampAt({2024, 3, 5, 20})},
        {day(2024, 2, 29), day(2024, 2, 29), stampAt({2024, 2, 29}), stampAt({2024, 3, 1}) - 1},
    };
    for (const auto& c : cases) {
        const auto [from, to] = OrderProvider::rangeBounds({c.first, c.last}, now);
        EXPECT_EQ(from, c.from);
        EXPECT_EQ(to, c.to);
    }

    // The dialog's days: 2020-01-01 to today; a reversed range is refused and changes nothing.
    EXPECT_EQ(history->lastSelectableDay(), day(2024, 3, 5));
    // Both ends are clamped: 2019-06-01 rises to 2020-01-01, and 2030-01-01 falls to the clock's
    // today, 2024-03-05.
    syncWait(history->chooseDateRange(day(2019, 6, 1), day(2030, 1, 1)));
    EXPECT_EQ(history->dateRange(), "2020-01-01-2024-03-05");
    EXPECT_THROW(syncWait(history->chooseDateRange(day(2024, 3, 5), day(2024, 3, 1))),
                 std::invalid_argument);
    EXPECT_EQ(history->dateRange(), "2020-01-01-2024-03-05");
}

// A reload after a sale keeps to the chosen range, with "now" taken anew.
TEST_F(OrderProviderTest, EveryReloadAppliesTheChosenRange) {
    clock.setNow(fromLocal({2024, 3, 5, 12, 0, 0}));
    store("before", {2024, 2, 20, 12, 0, 0}, "sync");
    store("morning", {2024, 3, 5, 9, 0, 0}, "sync");
    open();
    syncWait(history->chooseDateRange(day(2024, 3, 1), day(2024, 3, 5)));
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"morning"}));

    clock.advance(30min);
    // Stamped at the clock's new time, 12:30. An upper bound kept from the moment of choosing,
    // 12:00, would leave this order out.
    store("after-choosing", {2024, 3, 5, 12, 30, 0}, "sync");
    syncWait(history->fetchOrderFromDatabase());
    EXPECT_EQ(history->dateRange(), "2024-03-01-2024-03-05");
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"morning", "after-choosing"}));
}

TEST_F(OrderProviderTest, AnOrderSentMeanwhileMovesTabsKeepingTheSelection) {
    store("a", {2024, 3, 1, 9, 0, 0}, "unsync");
    store("b", {2024, 3, 2, 9, 0, 0}, "unsync");
    store("c", {2024, 3, 3, 9, 0, 0}, "unsync");
    open();
    history->setOfflineSelect(true);
    history->setSelectedOrderIndex(1);

    int notified = 0;
    history->signalChanged().connect([&] { ++notified; });
    // "b" slides from index 1 to 0 when "a" leaves. The selection follows the order, not the
    // index, which would now point at "c".
    sends.notifySynced("a");
    EXPECT_TRUE(history->offlineSelected());
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(history->selectedOrder()->name, "b");
    EXPECT_EQ(notified, 1);

    // The selected order itself leaves: the one that took its place is selected.
    sends.notifySynced("b");
    EXPECT_EQ(history->selectedOrder()->name, "c");
    sends.notifySynced("c");
    // An emptied tab has no selection, so callers must check the pointer before using it.
    EXPECT_EQ(history->selectedOrder(), nullptr);
    history->setOfflineSelect(false);
    EXPECT_EQ(shownNames().size(), 3u);

    // Sent while a reload was being read: the reload's rows show it sent too.
    store("d", {2024, 3, 4, 9, 0, 0}, "unsync");
    // The row was stored as "unsync", and the notice arrives before the reload is waited for. The
    // provider has to combine the two, or "d" would drop back to the offline tab.
    auto reloading = history->fetchOrderFromDatabase();
    sends.notifySynced("d");
    syncWait(std::move(reloading));
    EXPECT_EQ(history->shownOrders().back().name, "d");
}

}  // namespace
}  // namespace pos
