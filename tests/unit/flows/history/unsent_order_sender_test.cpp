#include "flows/orderHistory/unsent_order_sender.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "history_fixture.h"
#include "providers/order_provider.h"

namespace pos {
namespace {

using namespace std::chrono_literals;

struct UnsentOrderSenderTest : test::HistoryTest {
    void openSender() {
        sender = std::make_unique<UnsentOrderSender>(services(), sends, connection);
        block->signalPlaced().connect([this](const OrderModel&) { sender->wake(); });
    }

    void roundOver() {
        runUntil([&] { return !sender->isSending(); }, "the sender's round");
        settle();
    }

    void TearDown() override {
        sender.reset();
        HistoryTest::TearDown();
    }

    std::unique_ptr<UnsentOrderSender> sender;
};

// A day of sales with the back office refusing every order, then the link comes back: each
// order gets there once, by itself, and the history shows them all online.
TEST_F(UnsentOrderSenderTest, OrdersKeptWhileTheBackOfficeFailedAllGetThereOnce) {
    startOffice({"--fault", "orderSync:status=503"});
    openTill();
    openSender();
    OrderProvider history(db, clock, sends);
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i) {
        names.push_back(placeOrder());
    }
    roundOver();
    EXPECT_EQ(sender->unsentCount(), 200u);
    ASSERT_TRUE(sender->retryPause());

    office->clearFaults();
    const std::size_t before = office->requests().size();
    const auto started = std::chrono::steady_clock::now();
    connection.emit(true);
    runUntil([&] { return sender->unsentCount() == 0 && !sender->isSending(); }, "all sent");
    const auto took = std::chrono::steady_clock::now() - started;
    std::printf("200 unsent orders sent again in %.0f ms\n",
                std::chrono::duration<double, std::milli>(took).count());

    // One request per order once the fault was cleared, oldest first.
    const auto requests = office->requests();
    std::vector<std::string> sentAfter;
    for (std::size_t i = before; i < requests.size(); ++i) {
        sentAfter.push_back(requests[i].body);
    }
    ASSERT_EQ(sentAfter.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_NE(sentAfter[i].find("\"id\":\"" + idOf(names[i]) + "\""), std::string::npos)
            << "order " << i << " out of turn";
        EXPECT_EQ(keptByOffice(names[i]), 1);
        EXPECT_EQ(statusOf(names[i]), "sync");
    }
    EXPECT_FALSE(sender->retryPause());
    syncWait(history.fetchOrderFromDatabase());
    EXPECT_EQ(history.shownOrders().size(), 200u);
}

TEST_F(UnsentOrderSenderTest, FailuresPauseLongerEachTimeUpToFiveMinutes) {
    startOffice({"--fault", "orderSync:status=503"});
    openTill();
    const std::string name = placeOrder();
    openSender();
    sender->start();
    roundOver();

    // Doubling from 5 s, at most a fifth less for the jitter, never over 5 minutes.
    const std::chrono::milliseconds bases[] = {5s, 10s, 20s, 40s, 80s, 160s, 300s, 300s};
    for (const auto base : bases) {
        ASSERT_TRUE(sender->retryPause());
        EXPECT_LE(*sender->retryPause(), base);
        EXPECT_GE(*sender->retryPause(), base * 4 / 5);
        const std::size_t sent = syncRequests();
        clock.advance(*sender->retryPause() - 1ms);
        settle();
        EXPECT_EQ(syncRequests(), sent) << "still pausing";
        clock.advance(1ms);
        roundOver();
        EXPECT_EQ(syncRequests(), sent + 1);
    }

    // The link is back: at once, without waiting out the pause.
    office->clearFaults();
    connection.emit(false);
    EXPECT_FALSE(sender->isSending());
    connection.emit(true);
    roundOver();
    EXPECT_EQ(statusOf(name), "sync");
    EXPECT_EQ(sender->failuresInARow(), 0);
}

// The answer is lost after the back office kept the order: sent again, kept once.
TEST_F(UnsentOrderSenderTest, ALostAnswerGivesNoDuplicate) {
    startOffice({"--fault", "orderSync:status=503"});
    openTill();
    const std::string name = placeOrder();
    office->setFault("orderSync:drop-after,times=1");
    openSender();
    sender->start();
    roundOver();
    EXPECT_EQ(statusOf(name), "unsync");
    EXPECT_EQ(keptByOffice(name), 1);

    clock.advance(5s);
    roundOver();
    EXPECT_EQ(statusOf(name), "sync");
    EXPECT_EQ(bodiesFor(name).size(), 3u);
    EXPECT_EQ(keptByOffice(name), 1);
}

// One order the back office refuses for ever waits on its own; the others go.
TEST_F(UnsentOrderSenderTest, ARefusedOrderDoesNotHoldBackTheOthers) {
    startOffice({"--fault", "orderSync:status=503"});
    openTill();
    const std::string first = placeOrder();
    const std::string refused = placeOrder();
    const std::string third = placeOrder();
    office->clearFaults();
    office->setFault("orderSync:refuse,id=" + idOf(refused));
    openSender();
    sender->start();
    roundOver();
    EXPECT_EQ(statusOf(first), "sync");
    EXPECT_EQ(statusOf(third), "sync");
    EXPECT_EQ(statusOf(refused), "unsync");
    EXPECT_EQ(sender->unsentCount(), 1u);
    EXPECT_EQ(sender->failuresInARow(), 0);

    // Its own pause grows: 5 s, then 10 s (each at most a fifth less).
    const auto attempts = [&] { return bodiesFor(refused).size(); };
    EXPECT_EQ(attempts(), 2u);
    clock.advance(5s);
    roundOver();
    EXPECT_EQ(attempts(), 3u);
    clock.advance(5s);
    roundOver();
    EXPECT_EQ(attempts(), 3u);
    clock.advance(5s);
    roundOver();
    EXPECT_EQ(attempts(), 4u);

    // A new order placed meanwhile goes at once.
    const std::string fourth = placeOrder();
    roundOver();
    EXPECT_EQ(statusOf(fourth), "sync");
    EXPECT_EQ(attempts(), 4u);
}

// The back office keeps the order but answers after the order time-out: the placement leaves it
// unsent and wakes the sender while its own send is still out, so that round passes it by. The
// sender looks again after its first pause by itself, with no new sale or wake.
TEST_F(UnsentOrderSenderTest, AnOrderAnsweredAfterTheTimeOutIsSentAgainByItself) {
    startOffice({"--fault", "orderSync:delay=1000,times=1"});
    openTill();
    openSender();
    auto placing = startPlacement();
    runUntil([&] { return syncRequests() == 1; }, "the first send");
    clock.advance(10s);  // the order time-out
    runUntil([&] { return placing.isDone(); }, "the placement");
    const std::string name = syncWait(std::move(placing))->orders->front().name.value_or("");
    roundOver();
    runUntil([&] { return !sends.isHeld(name); }, "the late answer");
    settle();
    EXPECT_EQ(statusOf(name), "unsync");
    EXPECT_EQ(keptByOffice(name), 1);
    EXPECT_EQ(syncRequests(), 1u);

    clock.advance(5s);
    roundOver();
    EXPECT_EQ(syncRequests(), 2u);
    EXPECT_EQ(statusOf(name), "sync");
    EXPECT_EQ(keptByOffice(name), 1);
    EXPECT_EQ(sender->unsentCount(), 0u);
}

}  // namespace
}  // namespace pos
