#include <gtest/gtest.h>

#include "engine/snack_bar_host.h"
#include "main_loop_until.h"
#include "order_history_fixture.h"
#include "screens/orders/order_detail.h"
#include "widget_lookup.h"

namespace pos::test {
namespace {

constexpr const char* kSyncPath = "/tessaro/pos/sync/orders";

struct OrderHistorySyncTest : OrderHistoryTest {
    std::size_t syncRequests() const {
        std::size_t count = 0;
        for (const auto& request : office->requests()) {
            count += request.path == kSyncPath;
        }
        return count;
    }

    // Opens the offline tab on the one unsent order, its detail read.
    void openOfflineOrder() {
        open(1280, 720);
        click("offlineTab");
        ASSERT_TRUE(detailShows("kvel 1-0002"));
        ASSERT_TRUE(shown("syncOrderButton"));
    }
};

// The back office answers again: "syncOrder" shows progress, a second press does nothing, the
// order is sent once and moves to the online tab with no message, and the dashboard's count of
// unsent orders drops to none.
TEST_F(OrderHistorySyncTest, SyncOrderSendsOnceAndMovesTheOrderOnline) {
    // Out of reach at start-up: the background sender fails and waits (the clock stands still).
    startOffice({"--fault", "orderSync:status=503"});
    store("kvel 1-0001", {2024, 3, 1, 9, 0, 0}, "sync");
    store("kvel 1-0002", {2024, 3, 2, 9, 0, 0}, "unsync");
    openOfflineOrder();
    ASSERT_TRUE(runUntil([&] { return shown("unsentCount") && labelOf("unsentCount") == "1"; }));
    ASSERT_TRUE(runUntil([&] { return syncRequests() >= 1; }));
    const std::size_t before = syncRequests();

    // Answers again, slowly enough to press twice while the order is on its way.
    office->clearFaults();
    office->setFault("orderSync:delay=1000");
    click("syncOrderButton");
    EXPECT_TRUE(shown("syncProgress"));
    EXPECT_FALSE(named("syncOrderButton").get_sensitive());
    click("syncOrderButton");

    ASSERT_TRUE(runUntil(
        [&] {
            return orders().allOrders().size() == 2u && !orders().offlineSelected() &&
                   orders().shownOrders().size() == 2u;
        },
        std::chrono::seconds(15)));
    EXPECT_EQ(syncRequests(), before + 1) << "sent once for two presses";
    EXPECT_FALSE(snacks().isShowing()) << "a successful send shows no message";
    EXPECT_TRUE(runUntil([&] { return !shown("unsentCount"); }));
    EXPECT_EQ(orders().selectedIndex(), 0u);
    EXPECT_TRUE(detailShows("kvel 1-0001"));
}

// A refusal keeps the order offline and shows the back office's reason in red.
TEST_F(OrderHistorySyncTest, ARefusalKeepsTheOrderOfflineAndShowsWhy) {
    startOffice({"--fault", "orderSync:refuse"});
    store("kvel 1-0002", {2024, 3, 2, 9, 0, 0}, "unsync");
    openOfflineOrder();
    // The background sender's first try at start-up is refused too.
    ASSERT_TRUE(runUntil([&] { return syncRequests() >= 1; }));
    settle();
    const std::size_t before = syncRequests();
    click("syncOrderButton");
    ASSERT_TRUE(runUntil([&] { return snacks().isShowing(); }, std::chrono::seconds(15)));
    EXPECT_EQ(snacks().currentText(), "Injected refusal");
    EXPECT_EQ(snacks().currentKind(), SnackKind::red);
    EXPECT_EQ(syncRequests(), before + 1);
    settle();
    click("offlineTab");
    EXPECT_EQ(orders().shownOrders().size(), 1u);
    EXPECT_TRUE(detailShows("kvel 1-0002"));
    EXPECT_TRUE(shown("syncOrderButton"));
}

// No answer at all: nothing is rewritten and the cashier is told.
TEST_F(OrderHistorySyncTest, AFailedSendLeavesTheOrderUnsentAndSaysSo) {
    store("kvel 1-0002", {2024, 3, 2, 9, 0, 0}, "unsync");
    store("kvel 1-0003", {2024, 3, 3, 9, 0, 0}, "unsync");
    open(1280, 720);
    // Every request fails at once here: the count shows both orders.
    ASSERT_TRUE(runUntil([&] { return shown("unsentCount") && labelOf("unsentCount") == "2"; }));
    click("offlineTab");
    ASSERT_TRUE(detailShows("kvel 1-0002"));
    click("syncOrderButton");
    ASSERT_TRUE(runUntil([&] { return snacks().isShowing(); }));
    EXPECT_EQ(snacks().currentKind(), SnackKind::red);
    EXPECT_TRUE(runUntil([&] { return named("syncOrderButton").get_sensitive(); }));
    settle();
    EXPECT_TRUE(orders().offlineSelected());
    EXPECT_EQ(orders().shownOrders().size(), 2u);
    EXPECT_EQ(labelOf("unsentCount"), "2");
}

}  // namespace
}  // namespace pos::test
