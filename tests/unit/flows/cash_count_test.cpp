/*
 * Exercises the opening and closing balance states without a server: hand-built replies go in,
 * amounts and counts are typed, and the outcome is read back as field text, number, notes and JSON
 * body. Both states accept an amount in two ways, typed directly or added up from counted
 * denominations, and much of the code checks how one replaces the other. The body follows from
 * that, with coins listed by denomination id after a count and false for a typed amount. Displayed
 * money depends on the process-wide SessionCurrency, which is set before each test and emptied
 * after it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "flows/balanceScreen/closing_balance_state.h"
#include "flows/balanceScreen/opening_balance_state.h"
#include "helper/session_currency.h"
#include "models/json_fields.h"

namespace pos {
namespace {

// The id becomes the key of this denomination in the request body, and the value is what one piece
// adds to the amount.
AvailableCoin coin(std::int64_t id, double value, std::string name) {
    AvailableCoin result;
    result.id = id;
    result.value = value;
    result.name = std::move(name);
    result.initialValue = 7;  // a stale count the dialogs must reset
    return result;
}

// Passing std::nullopt makes a successful reply that lists no denominations, which is not the same
// as an empty list.
CashOpen cashOpen(std::optional<std::vector<AvailableCoin>> coins) {
    CashOpen open;
    open.success = true;
    open.availableCoins = std::move(coins);
    return open;
}

// Ten and fifty cents, in the server's order.
std::vector<AvailableCoin> tenAndHalf() {
    // The ids run downwards on purpose of the order checks: a body with "8" before "4" follows the
    // list, not the sorted keys.
    return {coin(8, 10.0, "10 bill"), coin(4, 0.5, "50 cents")};
}

class CashCountTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SessionCurrency::set("$", "before");
        // Counts the change signals of `opening` alone; the closing state and the local states in
        // the tests are not watched.
        opening.signalChanged().connect([this] { ++notified; });
    }
    void TearDown() override { SessionCurrency::set("", ""); }

    // Serialises the same object that is handed over for submission, so key order and number
    // format are compared as they are sent.
    std::string openingBody() const { return dumpJson(opening.openSession().toJson()); }
    std::string closingBody() const { return dumpJson(closing.closeSession().toJson()); }

    OpeningBalanceState opening;
    ClosingBalanceState closing;
    int notified = 0;
};

TEST_F(CashCountTest, CountingConfirmingAndTheBodyInItsKeyOrder) {
    for (const char* position : {"before", "after"}) {
        SCOPED_TRACE(position);
        SessionCurrency::set("$", position);
        const bool before = std::string(position) == "before";
        const auto money = [&](const std::string& number) {
            return before ? "$" + number : number + "$";
        };
        // A new state for each symbol position, so that no count or note from the first round
        // reaches the second.
        OpeningBalanceState state;
        state.openingBalanceDialog(cashOpen(tenAndHalf()), 1);
        // The reply carried a count of 7 for this denomination; opening the dialog must have set
        // it to zero.
        EXPECT_EQ(state.countText(0), "0");
        state.startCounting();
        EXPECT_EQ(state.totalText(), money("0.00"));
        ASSERT_TRUE(state.typeCount(0, "3"));
        ASSERT_TRUE(state.typeCount(1, "4"));
        // 3 x 10.0 + 4 x 0.5 = 32. Retyping the first count as 1 replaces the 3, which gives 10 +
        // 2 = 12.
        EXPECT_EQ(state.totalText(), money("32.00"));
        ASSERT_TRUE(state.typeCount(0, "1"));
        EXPECT_EQ(state.totalText(), money("12.00"));
        EXPECT_TRUE(state.counted());

        // Confirming is the step that writes the notes and the amount field. The total and
        // counted() already follow the typing before it.
        state.confirm();
        // Face values in the note are written as plain decimals, "10.0" and "0.5", while the total
        // shown in the dialog has two places.
        const std::string note =
            "Money Details: \n-1x " + money("10.0") + "\n-4x " + money("0.5") + "\n";
        EXPECT_EQ(state.amountText(), "12.0");
        EXPECT_EQ(state.notesText(), note);
        // Inside the raw strings \n is a backslash and an n, which is how JSON writes the line
        // breaks of the note.
        EXPECT_EQ(dumpJson(state.openSession().toJson()),
                  R"({"coins":{"8":1,"4":4},"openingcash":12.0,"notes":"Money Details: \n-1x )" +
                      money("10.0") + R"(\n-4x )" + money("0.5") + R"(\n"})");
    }
}

TEST_F(CashCountTest, TypingAnAmountAgainstACount) {
    opening.openingBalanceDialog(cashOpen(tenAndHalf()), 1);

    // A typed amount is dropped when the counting starts.
    ASSERT_TRUE(opening.typeAmount("100"));
    opening.setNotes("float from the safe");
    EXPECT_EQ(opening.amount(), 100.0);
    // Starting a count also empties the notes, so text entered beforehand does not end up beside
    // the counted amount.
    opening.startCounting();
    EXPECT_EQ(opening.amount(), 0.0);
    EXPECT_EQ(opening.amountText(), "0");
    EXPECT_EQ(opening.notesText(), "");

    // After a confirmed count, any character typed empties the notes and ends the count.
    opening.typeCount(0, "2");
    opening.confirm();
    ASSERT_EQ(opening.amountText(), "20.0");
    // The new text differs from the shown "20.0", and that alone ends the count, even though the
    // amount moves by just five cents.
    ASSERT_TRUE(opening.typeAmount("20.05"));
    EXPECT_FALSE(opening.counted());
    EXPECT_EQ(opening.notesText(), "");
    EXPECT_EQ(opening.amount(), 20.05);
    // The body no longer claims the two bills: they do not make up the amount.
    EXPECT_EQ(openingBody(), R"({"coins":false,"openingcash":20.05,"notes":""})");
    // The edit ended the count, so the two bills are forgotten; a count that is still in force
    // would be continued instead.
    opening.startCounting();
    EXPECT_EQ(opening.countText(0), "0");
    EXPECT_EQ(opening.amount(), 0.0);
}

TEST_F(CashCountTest, TypingTheAmountAsItIsShownKeepsTheNotes) {
    // The decision rests on the text and not on the number: "12.50" equals 12.5 as an amount but
    // still empties the notes.
    const struct {
        const char* typed;
        double amount;
        const char* notes;
    } cases[] = {
        {"12.5", 12.5, "kept"},  // the amount's own text
        {"12.50", 12.5, ""},     // the same number, another text
        {"12,5", 12.5, ""},      // a comma is a decimal point
        {"", 0.0, ""},           // an empty field sends nothing
        {".", 0.0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        OpeningBalanceState state;
        ASSERT_TRUE(state.typeAmount("12.5"));
        state.setNotes("kept");
        // An empty field and a lone point are accepted as zero, so the call returns true for all
        // five inputs.
        ASSERT_TRUE(state.typeAmount(c.typed));
        EXPECT_EQ(state.amount(), c.amount);
        EXPECT_EQ(state.notesText(), c.notes);
        // The field keeps the characters as typed: "12,5" stays on screen with its comma while the
        // amount is 12.5.
        EXPECT_EQ(state.amountText(), c.typed);
        EXPECT_FALSE(state.counted());
    }
}

TEST_F(CashCountTest, OnlyMoneyAndWholeCountsAreTaken) {
    // 400 nines make a number beyond the largest double, about 1.8e308, so this one is refused
    // although it consists of digits alone.
    const std::string tooLarge(400, '9');
    for (const std::string& refused : std::vector<std::string>{
             "-5", "+5", "1e5", "abc", "1.2.3", "1,2,3", "NaN", "Infinity", "12a", tooLarge}) {
        SCOPED_TRACE(refused);
        OpeningBalanceState state;
        ASSERT_TRUE(state.typeAmount("7"));
        state.setNotes("kept");
        // A refused text changes nothing: field, number and notes all stay as they were before the
        // call.
        EXPECT_FALSE(state.typeAmount(refused));
        EXPECT_EQ(state.amountText(), "7");
        EXPECT_EQ(state.amount(), 7.0);
        EXPECT_EQ(state.notesText(), "kept");
    }

    opening.openingBalanceDialog(cashOpen(tenAndHalf()), 1);
    opening.startCounting();
    // Spaces around a count are ignored, so " 3 " is taken as 3 and gives 3 x 0.5 = 1.5.
    ASSERT_TRUE(opening.typeCount(1, " 3 "));
    // The last entry has twenty digits, more than a signed 64-bit integer can hold; the others are
    // not plain whole numbers.
    for (const char* refused : {"2.5", "-1", "+1", "1e2", "x", "99999999999999999999"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(opening.typeCount(1, refused));
        EXPECT_EQ(opening.countText(1), "3");
        EXPECT_EQ(opening.amount(), 1.5);
    }
    // A blank count keeps the count it had.
    EXPECT_TRUE(opening.typeCount(1, ""));
    EXPECT_EQ(opening.countText(1), "3");
    EXPECT_FALSE(opening.typeCount(2, "1")) << "no such denomination";

    // A count that would carry the amount past what a number holds is refused.
    OpeningBalanceState huge;
    huge.openingBalanceDialog(cashOpen(std::vector{coin(1, 1e300, "huge")}), 1);
    huge.startCounting();
    // The count is the largest signed 64-bit integer and can be read as such. Times 1e300 it would
    // come to about 9.2e318, which no double can hold.
    EXPECT_FALSE(huge.typeCount(0, "9223372036854775807"));
    EXPECT_EQ(huge.amount(), 0.0);
}

TEST_F(CashCountTest, AmountsOverTheLimitAreRefusedWithTheReason) {
    OpeningBalanceState state(MoneyLimit(1000));
    std::vector<std::string> told;
    // Collects the messages meant for the cashier. Text that is no amount, like "x" below, is
    // refused without one.
    state.signalTooLarge().connect([&](const std::string& refusal) { told.push_back(refusal); });
    // The limit itself is still allowed; one cent more is not.
    ASSERT_TRUE(state.typeAmount("1000"));
    EXPECT_FALSE(state.typeAmount("1000.01"));
    EXPECT_FALSE(state.typeAmount("x"));
    EXPECT_EQ(state.amountText(), "1000");
    EXPECT_EQ(state.amount(), 1000.0);

    state.openingBalanceDialog(cashOpen(tenAndHalf()), 1);
    state.startCounting();
    ASSERT_TRUE(state.typeCount(0, "100"));
    // 100 x 10 already reaches the limit, so a single half on top is refused, its count goes back
    // to 0 and the amount stays at 1000.
    EXPECT_FALSE(state.typeCount(1, "1"));
    EXPECT_EQ(state.countText(1), "0");
    EXPECT_EQ(state.amount(), 1000.0);
    const std::string refusal = "Amounts above $1000.00 are not taken: check the digits.";
    // One message came from the typed 1000.01 and one from the extra half, so typing and counting
    // report through the same signal.
    EXPECT_EQ(told, (std::vector<std::string>{refusal, refusal}));

    // Out of the box the limit is a million.
    ClosingBalanceState closingCount;
    EXPECT_TRUE(closingCount.typeAmount("1000000"));
    EXPECT_FALSE(closingCount.typeAmount("100000000000000000000000"));
    EXPECT_EQ(closingCount.amount(), 1000000.0);
}

TEST_F(CashCountTest, CentsAddUpWithoutBinaryNoise) {
    opening.openingBalanceDialog(
        cashOpen(std::vector{coin(1, 0.05, "5 cents"), coin(2, 0.1, "10 cents")}), 1);
    opening.startCounting();
    opening.typeCount(0, "3");
    // Plain double arithmetic gives 0.15000000000000002 for 3 x 0.05. The exact comparison holds
    // only if the sum is rounded.
    EXPECT_EQ(opening.amount(), 0.15);
    opening.typeCount(1, "1");
    opening.confirm();
    EXPECT_EQ(opening.amountText(), "0.25");
    EXPECT_EQ(
        openingBody(),
        R"({"coins":{"1":3,"2":1},"openingcash":0.25,"notes":"Money Details: \n-3x $0.05\n-1x $0.1\n"})");
}

TEST_F(CashCountTest, LeavingTheCountingDialog) {
    opening.openingBalanceDialog(cashOpen(tenAndHalf()), 1);
    opening.setNotes("mine");
    opening.startCounting();
    opening.typeCount(0, "3");

    // Escape or a tap outside keeps the count, and the field shows what will be sent.
    opening.dismissCounting();
    // 3 x 10 = 30 reaches the field without a confirm, but no "Money Details" note is written on
    // this way out.
    EXPECT_EQ(opening.amountText(), "30.0");
    EXPECT_EQ(opening.notesText(), "");  // emptied by the counting's fresh start
    EXPECT_EQ(opening.amount(), 30.0);

    // Counting again goes on from the kept counts.
    opening.startCounting();
    // The dismissed count is still in force, so its 3 is kept, and two halves on top bring the
    // amount to 31.
    EXPECT_EQ(opening.countText(0), "3");
    opening.typeCount(1, "2");
    EXPECT_EQ(opening.amount(), 31.0);
    // Read while the dialog is still counting: coins and amount are already current, and the note
    // would come with the confirm.
    EXPECT_EQ(openingBody(), R"({"coins":{"8":3,"4":2},"openingcash":31.0,"notes":""})");

    // "discard" drops it all.
    opening.discard();
    EXPECT_FALSE(opening.counted());
    // After a discard the field reads "0", not "0.0", because it is reset as text and not
    // formatted from a number.
    EXPECT_EQ(opening.amountText(), "0");
    EXPECT_EQ(opening.countText(0), "0");
    EXPECT_EQ(openingBody(), R"({"coins":false,"openingcash":0.0,"notes":""})");
    EXPECT_GT(notified, 0);
}

TEST_F(CashCountTest, ANewOpeningResetsTheCountsButNotTheAmount) {
    opening.openingBalanceDialog(cashOpen(tenAndHalf()), 1);
    opening.startCounting();
    opening.typeCount(0, "1");
    opening.confirm();

    // Opening again takes over the new shop id and sets the counts to zero, but leaves amount,
    // notes and counted() as they were.
    opening.openingBalanceDialog(cashOpen(tenAndHalf()), 2);
    EXPECT_EQ(opening.configId(), 2);
    EXPECT_EQ(opening.amountText(), "10.0");
    EXPECT_TRUE(opening.counted());
    // Although counted() is true, "coins" is false because all counts are zero. The note also
    // shows that a denomination with no pieces, here the half, is left out.
    EXPECT_EQ(openingBody(),
              R"({"coins":false,"openingcash":10.0,"notes":"Money Details: \n-1x $10.0\n"})");
    // The kept amount is no count of these zeros: counting starts from nothing.
    opening.startCounting();
    opening.typeCount(0, "2");
    // 2 x 10 = 20: the 10 kept from the earlier opening is not added in.
    EXPECT_EQ(opening.totalText(), "$20.00");
}

TEST_F(CashCountTest, NothingCountedAndNoDenominations) {
    // A state whose dialog was not opened yet already gives a complete body with zero and an empty
    // note.
    EXPECT_EQ(openingBody(), R"({"coins":false,"openingcash":0.0,"notes":""})");
    opening.openingBalanceDialog(cashOpen(std::nullopt), 1);
    opening.startCounting();
    EXPECT_FALSE(opening.denominations().has_value());
    EXPECT_EQ(opening.totalText(), "$0.00");
    // Without denominations there is no valid index, so counting cannot change anything and typing
    // the amount is the way left.
    EXPECT_FALSE(opening.typeCount(0, "1"));
    opening.confirm();
    EXPECT_EQ(opening.notesText(), "") << "no note for nothing counted";
    ASSERT_TRUE(opening.typeAmount("45"));
    EXPECT_EQ(openingBody(), R"({"coins":false,"openingcash":45.0,"notes":""})");
}

// A cash-close reply as the back office sends it for a drawer expected to hold `expected`.
CashClose closeReply(double expected, std::optional<double> counted) {
    CashClose reply;
    reply.success = true;
    PaymentInput input;
    input.counted = counted;
    // Takes a missing count as zero: 150 counted against 500 expected gives -350, and no count
    // gives -500.
    input.difference = counted.value_or(0.0) - expected;
    input.availableCoins = tenAndHalf();
    reply.paymentInput = {{{"1", input}}};
    DefaultCashDetails cash;
    cash.name = "Cash";
    cash.amount = expected;
    // Opening balance and cash payments of zero leave their two rows blank, as the summary test
    // below shows.
    cash.opening = 0.0;
    cash.paymentAmount = 0.0;
    reply.defaultCashDetails = cash;
    return reply;
}

TEST_F(CashCountTest, ClosingDifferenceFollowsTheCountedAmount) {
    // The typed amount takes the place of the server's figure: 480 gives -20 whether the server
    // had 0 or 150. With no figure from the server the field is blank, yet the body still sends
    // 0.0.
    const struct {
        std::optional<double> serverCounted;
        const char* typed;  // nullptr: the field left as shown
        const char* field;
        const char* difference;
        const char* body;
    } cases[] = {
        {0.0, "480", "480", "$-20.00", R"({"coins":false,"amount":480.0})"},
        {0.0, nullptr, "0.0", "$-500.00", R"({"coins":false,"amount":0.0})"},
        // What the server already counted is shown, sent, and not counted twice.
        {150.0, nullptr, "150.0", "$-350.00", R"({"coins":false,"amount":150.0})"},
        {150.0, "480", "480", "$-20.00", R"({"coins":false,"amount":480.0})"},
        {std::nullopt, nullptr, "", "$-500.00", R"({"coins":false,"amount":0.0})"},
    };
    for (const auto& c : cases) {
        // The -1 merely labels the case without a server figure in a failure message.
        SCOPED_TRACE(c.serverCounted.value_or(-1));
        ClosingBalanceState state;
        state.open(closeReply(500.0, c.serverCounted), 1);
        // A figure supplied by the server is not a count made here, which is why the bodies in the
        // table have "coins" as false.
        EXPECT_FALSE(state.counted());
        if (c.typed) {
            ASSERT_TRUE(state.typeAmount(c.typed));
        }
        EXPECT_EQ(state.amountText(), c.field);
        EXPECT_EQ(state.differenceText(), c.difference);
        // The row is worked out from the current amount. The difference in the reply, -500 or
        // -350, would be out of date once 480 is typed.
        EXPECT_EQ(state.rows()[1].difference, c.difference);
        EXPECT_EQ(dumpJson(state.closeSession().toJson()), c.body);
    }
}

TEST_F(CashCountTest, ClosingCountGoesOnFromAConfirmedCount) {
    closing.open(closeReply(500.0, 150.0), 1);
    closing.setNotes("till 2");
    ASSERT_TRUE(closing.canCount());
    closing.startCounting();  // 150 was the server's, not a count: start from zero
    EXPECT_EQ(closing.amount(), 0.0);
    // 48 x 10 = 480, and 480 - 500 = -20.
    closing.typeCount(0, "48");
    closing.confirm();
    EXPECT_EQ(closing.differenceText(), "$-20.00");
    closing.startCounting();
    EXPECT_EQ(closing.countText(0), "48");
    closing.typeCount(1, "3");
    // The confirmed 480 is continued, and three halves make it 481.5.
    EXPECT_EQ(closing.amount(), 481.5);
    closing.confirm();
    EXPECT_EQ(closingBody(), R"({"coins":{"8":48,"4":3},"amount":481.5})");

    // A new opening of the screen: fresh counts, the server's figure, the notes as they were.
    closing.open(closeReply(500.0, std::nullopt), 1);
    EXPECT_EQ(closing.countText(0), "0");
    EXPECT_EQ(closing.amount(), 0.0);
    EXPECT_EQ(closing.notesText(), "Money Details: \n-48x $10.0\n-3x $0.5\n");
}

TEST_F(CashCountTest, ClosingSummaryAndRows) {
    CashClose reply = closeReply(500.0, 0.0);
    reply.ordersDetails = OrdersDetails{12, 640.5};
    reply.paymentsAmount = 640.5;
    reply.openingNotes = "float";
    OtherPaymentMethod card;
    card.name = "Card";
    card.amount = 120.25;
    OtherPaymentMethod account;
    account.name = "Customer Account";
    account.amount = 20.0;
    reply.otherPaymentMethods = std::vector{card, account};
    closing.open(reply, 1);

    const ClosingSummary summary = closing.summary();
    EXPECT_EQ(summary.orderCount, "12");
    EXPECT_EQ(summary.ordersAmount, "$640.50");
    EXPECT_EQ(summary.paymentsAmount, "$640.50");
    EXPECT_EQ(summary.payLaterAmount, "$") << "absent: the symbol alone";
    EXPECT_EQ(summary.openingNotes, "float");

    using Kind = ClosingRow::Kind;
    // Cash, opening balance and cash payments keep rows 1 to 3 even when they have nothing to
    // show, so code may address them by index. Other methods follow from row 4 in the order of the
    // reply.
    std::vector<ClosingRow> expected = {
        {Kind::Header, "paymentMethod", true, "expected", "counted", "difference"},
        {Kind::Cash, "Cash", false, "$500.00", "", "$-500.00"},
        {},  // no opening balance
        {},  // no cash payments
        {Kind::OtherMethod, "Card", false, "$120.25", "", ""},
        {Kind::OtherMethod, "Customer Account", false, "$20.00", "", ""},
    };
    EXPECT_EQ(closing.rows(), expected);

    reply.defaultCashDetails->opening = 100.0;
    reply.defaultCashDetails->paymentAmount = 400.0;
    closing.open(reply, 1);
    // The two blank rows are filled in place and the cards below do not move; 100 opening plus 400
    // payments make up the expected 500.
    expected[2] = {Kind::Opening, "opening", true, "$100.00", "", ""};
    expected[3] = {Kind::CashPayments, "Cash payments", false, "$400.00", "", ""};
    EXPECT_EQ(closing.rows(), expected);
}

TEST_F(CashCountTest, AClosingReplyWithoutPaymentInput) {
    CashClose reply;
    reply.success = false;
    closing.open(reply, 3);
    EXPECT_FALSE(closing.canCount());
    EXPECT_EQ(closing.amountText(), "");
    // With neither an expected nor a counted amount the difference is a real zero, shown with two
    // decimals, while absent figures show the bare symbol.
    EXPECT_EQ(closing.differenceText(), "$0.00");
    EXPECT_EQ(closing.summary().orderCount, "");
    EXPECT_EQ(closing.summary().ordersAmount, "$");
    const auto rows = closing.rows();
    // Header, cash, opening and cash payments are there even for an empty reply, so indexing row 1
    // below stays within the list.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].label, "");
    EXPECT_EQ(rows[1].expected, "$");
    EXPECT_EQ(closingBody(), R"({"coins":false,"amount":0.0})");
    ASSERT_TRUE(closing.typeAmount("75,5"));
    // The comma is read as a decimal point, and with nothing expected the whole 75.5 becomes the
    // difference.
    EXPECT_EQ(closing.differenceText(), "$75.50");
    EXPECT_EQ(closingBody(), R"({"coins":false,"amount":75.5})");
}

}  // namespace
}  // namespace pos
