/*
 * Runs the opening and closing cash counts from session start to server reply against the office
 * the fixture starts. A session is made first, a balance state is filled the way a cashier would
 * fill it, the object it builds goes through CashControlBloc, and then the reply, the recorded
 * request body and the stored preferences are compared. The shop id is passed to the submit call
 * separately from the body, so the path of the recorded request shows which shop was addressed.
 * Faults are switched on at the office by operation name and stay on until they are cleared.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "flow_fixture.h"
#include "flows/balanceScreen/cash_control_bloc.h"
#include "flows/balanceScreen/closing_balance_state.h"
#include "flows/balanceScreen/opening_balance_state.h"
#include "flows/dashboard/dash_board_flow.h"
#include "flows/shopSelectionDashboard/shop_selection_bloc.h"
#include "helper/session_currency.h"

namespace pos {
namespace {

// The Main Street Store counts its drawer; the Harbour Café does not.
constexpr std::int64_t kCountedShop = 1;
constexpr std::int64_t kUncountedShop = 2;

class CashControlFlowTest : public test::FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        // SessionCurrency is static state shared by the whole process, so it is set before any
        // amount is formatted and emptied in TearDown; otherwise the next test would inherit the
        // dollar sign.
        SessionCurrency::set("$", "before");
        startOffice();
    }
    void TearDown() override {
        SessionCurrency::set("", "");
        FlowTest::TearDown();
    }

    // A session start as the shop list makes it: the session, then the cash-open data.
    CashOpen startSession(std::int64_t shopId) {
        syncWait(ShopSelectionBloc::getSession(services(), shopId));
        CashOpen open = syncWait(ShopSelectionBloc::getCashOpenData(services(), shopId));
        settle();
        return open;
    }

    // The position of the denomination with this face value in the server's list.
    static std::size_t denomination(const CashCount& count, double value) {
        // The optional is dereferenced unchecked, so call this after a dialog was opened with a
        // reply that has denominations.
        const auto& list = *count.denominations();
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Exact comparison of doubles works here because both sides come from the same short
            // decimal, such as 0.5 or 10.0.
            if (list[i].value == value) {
                return i;
            }
        }
        // ASSERT macros cannot be used in a function that returns a value, so a miss is recorded
        // as a failure and the test runs on with index 0.
        ADD_FAILURE() << "no denomination of " << value;
        return 0;
    }

    // Keeps the order of arrival and returns copies, so a result stays as it was when later
    // requests are recorded.
    std::vector<test::RecordedRequest> posts(const std::string& path) const {
        std::vector<test::RecordedRequest> found;
        for (const auto& request : office->requests()) {
            if (request.method == "POST" && request.path == path) {
                found.push_back(request);
            }
        }
        return found;
    }

    OpeningBalanceState opening;
    ClosingBalanceState closing;
};

TEST_F(CashControlFlowTest, AnOpeningCountIsSentOnceAndTheDialogDoesNotComeBack) {
    const CashOpen cashOpen = startSession(kCountedShop);
    DashBoardFlow dashboard(cashOpen, prefs);
    // The same dashboard is asked again after the submission, when the answer must have turned to
    // false.
    ASSERT_TRUE(syncWait(dashboard.openingBalanceDue()));
    ASSERT_EQ(dashboard.configId(), kCountedShop);

    opening.openingBalanceDialog(cashOpen, dashboard.configId());
    opening.startCounting();
    opening.typeCount(denomination(opening, 10.0), "3");
    opening.typeCount(denomination(opening, 0.5), "4");
    // Typing a count replaces the earlier one: the three tens become one, so the total is 1 x 10.0
    // + 4 x 0.5 = 12.0.
    opening.typeCount(denomination(opening, 10.0), "1");
    opening.confirm();
    const auto reply = syncWait(
        CashControlBloc::submitOpening(services(), opening.configId(), opening.openSession()));
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->success);
    EXPECT_NE(reply->message.find("opened with 12.0"), std::string::npos) << reply->message;

    const auto sent = posts("/tessaro/pos/1/cashOpen");
    ASSERT_EQ(sent.size(), 1u);
    // The server lists its denominations by value, so the half comes before the ten.
    EXPECT_EQ(
        sent[0].body,
        R"({"coins":{"4":4,"8":1},"openingcash":12.0,"notes":"Money Details: \n-4x $0.5\n-1x $10.0\n"})");
    // An accepted count clears this flag, while a refused or failed one leaves it set, as the next
    // test shows.
    EXPECT_FALSE(syncWait(prefs.getAppOpened()));
    EXPECT_FALSE(syncWait(dashboard.openingBalanceDue()));

    // Sent again, the count is refused and the cashier reads why.
    const auto again = syncWait(
        CashControlBloc::submitOpening(services(), opening.configId(), opening.openSession()));
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->success);
    EXPECT_EQ(again->message, "The opening cash of this session is already counted");
}

TEST_F(CashControlFlowTest, ARefusedOrFailedOpeningKeepsTheDialogAsEntered) {
    const CashOpen cashOpen = startSession(kCountedShop);
    ASSERT_TRUE(cashOpen.succeeded());
    // The body goes to the CONFIG_ID read when the dialog opened, here a shop without counts.
    opening.openingBalanceDialog(cashOpen, kUncountedShop);
    // An amount typed by hand goes out with "coins" as false, since no denominations back it up.
    ASSERT_TRUE(opening.typeAmount("150"));
    opening.setNotes("float");

    const auto refused = syncWait(
        CashControlBloc::submitOpening(services(), opening.configId(), opening.openSession()));
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->success);
    EXPECT_EQ(refused->message, "Harbour Café has no cash control");
    EXPECT_EQ(posts("/tessaro/pos/2/cashOpen").at(0).body,
              R"({"coins":false,"openingcash":150.0,"notes":"float"})");
    EXPECT_TRUE(syncWait(prefs.getAppOpened()));

    // These two attempts go to the shop that does count its drawer, so a failure here comes from
    // the fault and not from a refusal.
    for (const char* fault : {"setCashOpen:drop", "setCashOpen:status=500"}) {
        SCOPED_TRACE(fault);
        office->setFault(fault);
        const auto failed = syncWait(
            CashControlBloc::submitOpening(services(), kCountedShop, opening.openSession()));
        // No reply object at all means that the exchange failed; a refusal by the server still
        // gives a reply, with success false and a message.
        EXPECT_FALSE(failed);
        EXPECT_TRUE(syncWait(prefs.getAppOpened()));
        office->clearFaults();
    }
    // Three unsuccessful submissions later the state still holds what was typed, so the cashier
    // can simply try again.
    EXPECT_EQ(opening.amountText(), "150");
    EXPECT_EQ(opening.notesText(), "float");
}

TEST_F(CashControlFlowTest, ClosingCountsTheDrawerAndEndsTheSession) {
    const CashOpen cashOpen = startSession(kCountedShop);
    opening.openingBalanceDialog(cashOpen, kCountedShop);
    ASSERT_TRUE(opening.typeAmount("500"));
    ASSERT_TRUE(
        syncWait(CashControlBloc::submitOpening(services(), kCountedShop, opening.openSession()))
            ->success);

    // 99 is neither of the two shops, so finding shop 1 afterwards proves that the successful
    // fetch stored the id it was called with.
    syncWait(prefs.setConfigId(99));
    const CashClose data = syncWait(CashControlBloc::getCashCloseData(services(), kCountedShop));
    ASSERT_TRUE(data.succeeded());
    EXPECT_EQ(syncWait(prefs.getConfigId()), kCountedShop);

    closing.open(data, kCountedShop);
    EXPECT_EQ(closing.amountText(), "0.0");
    // Row 0 is the header and row 1 the cash row. Nothing was sold, so the drawer is expected to
    // hold just the 500 it was opened with.
    EXPECT_EQ(closing.rows()[1].expected, "$500.00");
    EXPECT_EQ(closing.rows()[2].expected, "$500.00") << "the opening balance";
    ASSERT_TRUE(closing.canCount());
    ASSERT_TRUE(closing.typeAmount("480"));
    // 480 counted less 500 expected is -20, and the minus sign comes after the currency symbol.
    EXPECT_EQ(closing.differenceText(), "$-20.00");
    // Counted after all: 9 fifties and 6 fives.
    closing.startCounting();
    // 9 x 50 + 6 x 5 = 480, the amount typed before, so the difference stays the same while the
    // body gains its coins.
    closing.typeCount(denomination(closing, 50.0), "9");
    closing.typeCount(denomination(closing, 5.0), "6");
    closing.confirm();

    const auto reply = syncWait(
        CashControlBloc::submitClosing(services(), closing.configId(), closing.closeSession()));
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->success);
    EXPECT_NE(reply->message.find("difference -20.0"), std::string::npos) << reply->message;
    // Coins are keyed by denomination id, not by face value: id 7 is the five and id 10 the fifty.
    // Unlike the opening body, this one carries no notes.
    EXPECT_EQ(posts("/tessaro/pos/1/cashClose").at(0).body,
              R"({"coins":{"7":6,"10":9},"amount":480.0})");

    // Nothing is left to close: refused, with the server's words.
    const auto again = syncWait(
        CashControlBloc::submitClosing(services(), closing.configId(), closing.closeSession()));
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->success);
    EXPECT_EQ(again->message, "No session is open for Main Street Store");
}

TEST_F(CashControlFlowTest, CloseDataRefusedOrMissing) {
    // No session runs yet: the screen opens on what the reply holds, CONFIG_ID untouched.
    syncWait(prefs.setConfigId(99));
    const CashClose refused = syncWait(CashControlBloc::getCashCloseData(services(), kCountedShop));
    EXPECT_FALSE(refused.succeeded());
    EXPECT_EQ(refused.message, "No session is open for Main Street Store");
    EXPECT_EQ(syncWait(prefs.getConfigId()), 99);
    closing.open(refused, kCountedShop);
    EXPECT_FALSE(closing.canCount());
    EXPECT_EQ(closing.amountText(), "");

    for (const char* fault : {"getCashClose:drop", "getCashClose:malformed"}) {
        SCOPED_TRACE(fault);
        office->setFault(fault);
        // Fetching the close data throws when the exchange fails, whereas the submit calls return
        // an empty optional, so callers have to handle the two differently.
        EXPECT_ANY_THROW(syncWait(CashControlBloc::getCashCloseData(services(), kCountedShop)));
        office->clearFaults();
    }
    EXPECT_EQ(syncWait(prefs.getConfigId()), 99);

    // With a session running the server has no reason to refuse, and a refusal would still give a
    // reply, so the empty result comes from the dropped connection.
    startSession(kCountedShop);
    office->setFault("setCashClose:drop");
    EXPECT_FALSE(
        syncWait(CashControlBloc::submitClosing(services(), kCountedShop, closing.closeSession())));
}

}  // namespace
}  // namespace pos
