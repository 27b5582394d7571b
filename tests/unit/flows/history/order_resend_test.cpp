/*
 * Sends stored orders again to a test back office and checks the outcome, the stored status and
 * the request bodies it received. Most tests place an order while orderSync fails, so that it
 * stays "unsync", then change the fault and press sync through OrderBlock. The provider, the block
 * and the background sender share one sends object, which marks an order as held while it is being
 * sent and so keeps two senders from posting it at once.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "flows/orderHistory/order_block.h"
#include "flows/orderHistory/order_resend.h"
#include "flows/orderHistory/unsent_order_sender.h"
#include "history_fixture.h"
#include "providers/order_provider.h"

namespace pos {
namespace {

using namespace std::chrono_literals;
using Outcome = ResendResult::Outcome;

struct OrderResendTest : test::HistoryTest {
    // Called once the order is stored, so that the provider's first load already contains it.
    void openHistory() {
        history = std::make_unique<OrderProvider>(db, clock, sends);
        orderBlock = std::make_unique<OrderBlock>(services(), sends);
        settle();
    }

    // Takes the path of the detail view: read the stored order by name, then hand it to the block.
    // The name must exist, because the result is dereferenced whatever the check says; ASSERT_TRUE
    // cannot be used in a function that returns a value.
    ResendResult pressSync(const std::string& name) {
        auto order = syncWait(history->loadOrder(name));
        EXPECT_TRUE(order);
        return syncWait(orderBlock->orderSyncWithServer(*order));
    }

    // Both objects were built on the base fixture's services, so they go before the base takes
    // those down. Resetting a null pointer is harmless in tests that never open the history.
    void TearDown() override {
        orderBlock.reset();
        history.reset();
        HistoryTest::TearDown();
    }

    std::unique_ptr<OrderProvider> history;
    std::unique_ptr<OrderBlock> orderBlock;
};

// Sent again by hand: the very request of the placement (cashier, user, price list and all),
// then the order shows online and no message comes back.
TEST_F(OrderResendTest, ASuccessfulResendMovesTheOrderOnlineWithTheFirstRequest) {
    // The fault is there from the start, so the placement's own send fails and leaves the order
    // unsent.
    startOffice({"--fault", "orderSync:status=503"});
    openTill();
    const std::string name = placeOrder();
    openHistory();
    history->setOfflineSelect(true);
    ASSERT_EQ(history->shownOrders().size(), 1u);
    EXPECT_EQ(history->shownOrders()[0].status, "unsync");

    office->clearFaults();
    int progress = 0;
    orderBlock->signalSendingChanged().connect([&] { ++progress; });
    const ResendResult result = pressSync(name);
    EXPECT_EQ(result.outcome, Outcome::Accepted);
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(progress, 2) << "on, then off";
    EXPECT_FALSE(orderBlock->isSending());

    const auto bodies = bodiesFor(name);
    ASSERT_EQ(bodies.size(), 2u);
    // Compared as whole text: the re-send repeats the stored request rather than building a new
    // one.
    EXPECT_EQ(bodies[1], bodies[0]);
    EXPECT_NE(bodies[1].find(R"("employee_id":5)"), std::string::npos);
    EXPECT_NE(bodies[1].find(R"("pricelistId":3)"), std::string::npos);
    EXPECT_EQ(statusOf(name), "sync");
    // The status is kept both beside the content and inside it, and a re-send has to update both.
    EXPECT_EQ(syncWait(history->loadOrder(name))->syncStatus, "sync");

    syncWait(history->fetchOrderFromDatabase());
    EXPECT_FALSE(history->offlineSelected());
    ASSERT_EQ(history->shownOrders().size(), 1u);
    EXPECT_EQ(history->shownOrders()[0].name, name);
    EXPECT_EQ(keptByOffice(name), 1);
}

// Orders kept before the request texts were: the stored order itself is what goes.
TEST_F(OrderResendTest, AnOrderStoredWithoutItsRequestIsSentAsStored) {
    startOffice();
    openHistory();
    OrderModel model;
    model.configId = "1";
    model.sessionId = 12;
    Order order;
    order.id = "0012-001-1";
    order.name = "kvel 0012-001-1";
    order.amountTotal = "10.0";
    model.orders = std::vector<Order>{order};
    model.syncStatus = "unsync";
    const std::string content = dumpJson(model.toJson());
    // No request text is passed here, unlike in the next test, so the content is all there is to
    // send.
    syncWait(db.insertOrder("kvel 0012-001-1", "1000000", "unsync", content));

    EXPECT_EQ(pressSync("kvel 0012-001-1").outcome, Outcome::Accepted);
    EXPECT_EQ(bodiesFor("kvel 0012-001-1"), std::vector<std::string>{content});
    EXPECT_EQ(statusOf("kvel 0012-001-1"), "sync");
}

// The back office took the request, but the stored content no longer reads as an order: the
// order is still marked sent (its content kept as it was), so it is not sent again and again.
TEST_F(OrderResendTest, AnAcceptedOrderWhoseStoredContentDoesNotReadIsMarkedSent) {
    startOffice();
    OrderModel model;
    model.configId = "1";
    model.sessionId = 12;
    Order order;
    order.id = "0012-001-2";
    order.name = "kvel 0012-001-2";
    order.amountTotal = "10.0";
    model.orders = std::vector<Order>{order};
    // A text where session_id should be a number makes the content unreadable, while the request
    // stored next to it is valid.
    const std::string content = R"({"session_id":"twelve"})";
    syncWait(db.insertOrderAndEmptyCart(order.name.value(), 1000000, "unsync", content,
                                        dumpJson(model.toJson())));

    // Called by name, without the block, since pressSync would first have to read the broken
    // content.
    EXPECT_EQ(syncWait(resendStoredOrder(services(), "kvel 0012-001-2")).outcome,
              Outcome::Accepted);
    EXPECT_EQ(statusOf("kvel 0012-001-2"), "sync");
    EXPECT_EQ(bodiesFor("kvel 0012-001-2").size(), 1u);
}

TEST_F(OrderResendTest, ARefusalOrAFailedSendLeavesTheOrderOffline) {
    startOffice({"--fault", "orderSync:status=503"});
    openTill();
    const std::string name = placeOrder();
    openHistory();

    office->setFault("orderSync:refuse");
    const ResendResult refused = pressSync(name);
    EXPECT_EQ(refused.outcome, Outcome::Refused);
    // A refusal is an ordinary answer: it comes back as a result carrying the back office's
    // message, whereas the dropped connection below throws.
    EXPECT_EQ(refused.message, "Injected refusal");
    EXPECT_EQ(statusOf(name), "unsync");

    office->setFault("orderSync:drop");
    EXPECT_ANY_THROW(pressSync(name));
    EXPECT_EQ(statusOf(name), "unsync");
    // The exception must also clear the sending flag and release the hold, or the order could not
    // be sent again.
    EXPECT_FALSE(orderBlock->isSending());
    EXPECT_FALSE(sends.isHeld(name));
}

// A second press while the first send runs does nothing; the button pressed while the
// background sender has the order waits for that send and sends nothing itself.
TEST_F(OrderResendTest, AnOrderIsNeverSentTwiceAtOnce) {
    startOffice({"--fault", "orderSync:status=503"});
    openTill();
    const std::string first = placeOrder();
    const std::string second = placeOrder();
    openHistory();

    // Slows the answers so that each send is still out when the second attempt is made.
    office->setFault("orderSync:delay=300");
    auto order = syncWait(history->loadOrder(first));
    auto pressed = orderBlock->orderSyncWithServer(*order);
    // The flag is already up when the call returns, before anything waits on the result; that is
    // what turns the next press into Busy.
    EXPECT_TRUE(orderBlock->isSending());
    EXPECT_EQ(syncWait(orderBlock->orderSyncWithServer(*order)).outcome, Outcome::Busy);
    EXPECT_EQ(syncWait(std::move(pressed)).outcome, Outcome::Accepted);
    EXPECT_EQ(bodiesFor(first).size(), 2u) << "the placement's, then one re-send";

    UnsentOrderSender sender(services(), sends, connection);
    sender.start();
    // Pressing earlier could let the button take the order first, and the test would no longer
    // cover waiting for the sender.
    runUntil([&] { return sends.isHeld(second); }, "the background send");
    const ResendResult byHand = pressSync(second);
    EXPECT_EQ(byHand.outcome, Outcome::Accepted);
    EXPECT_EQ(bodiesFor(second).size(), 2u) << "the placement's, then the sender's only";
    EXPECT_EQ(statusOf(second), "sync");
    // The order can be marked sent before the round has ended, so the count is read only after it.
    runUntil([&] { return !sender.isSending(); }, "the sender's round");
    EXPECT_EQ(sender.unsentCount(), 0u);
}

}  // namespace
}  // namespace pos
