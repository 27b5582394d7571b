/*
 * Exercises PaymentProvider, which keeps the ticked payment lines as shared records, writes the
 * typed and returned amounts into them and signals each change. The fixture holds its own pointers
 * to two records, so a test can read on the record what the provider wrote there. A counter on the
 * change signal shows which calls notify and which stay quiet. The remaining tests cover summing
 * the tendered texts, emptying or dropping lines, and formatting the change.
 */
#include "providers/payment_provider.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "payment_method.h"

namespace pos {
namespace {

using test::method;

struct PaymentProviderTest : ::testing::Test {
    PaymentProviderTest() {
        // Connected before a test body runs, so the first addPayment is counted too.
        provider.signalChanged().connect([this] { ++notified; });
    }
    PaymentProvider provider;
    PaymentProvider::Line cash = method(1, "Cash", "cash");
    PaymentProvider::Line card = method(2, "Card", "bank");
    int notified = 0;
};

// Identity decides what counts as a duplicate. Three calls leave two lines and two notifications:
// adding the same pointer again changes nothing and stays quiet.
TEST_F(PaymentProviderTest, LinesAreTheRecordsThemselvesEachOnce) {
    provider.addPayment(cash);
    provider.addPayment(cash);
    // Equal contents, another record: a line of its own.
    auto twin = std::make_shared<Payment>(*cash);
    provider.addPayment(twin);
    ASSERT_EQ(provider.selectedList().size(), 2u);
    EXPECT_EQ(provider.selectedList()[0], cash);
    EXPECT_EQ(provider.selectedList()[1], twin);
    EXPECT_EQ(notified, 2);
}

// The steps build on each other, since the change of the first method outlives the step that set
// it. After "50" for 60 it is -10.00; "25.5" on the second method shows its own 25.50 and leaves
// that change alone. "60,125" leaves 0.125, a tie that rounds up to 0.13. "1e999" overflows and
// empties the change, so the next bad text on the second method falls back to 0.00.
TEST_F(PaymentProviderTest, FirstMethodShowsTheChangeOthersWhatWasTendered) {
    provider.addPayment(cash);
    provider.addPayment(card);
    const struct {
        std::size_t index;
        const char* typed;
        const char* returned;
        const char* lastChange;
    } steps[] = {
        {0, "100", "40.00", "40.00"},
        {0, "50", "-10.00", "-10.00"},
        {1, "25.5", "25.50", "-10.00"},
        // Not an amount on a later method: the first method's change stands in.
        {1, "abc", "-10.00", "-10.00"},
        {1, "-5", "-10.00", "-10.00"},
        {0, "60,125", "0.13", "0.13"},
        {0, "1e999", "", ""},
        {1, "x", "0.00", ""},
        {0, "", "", ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::to_string(step.index) + " \"" + step.typed + "\"");
        const auto& line = step.index == 0 ? cash : card;
        provider.updateReturn(step.index, line, 60.0, step.typed);
        EXPECT_EQ(line->amountReturned, step.returned);
        // The text is kept as typed, even when it is no amount, so that it can later be reported
        // as invalid.
        EXPECT_EQ(line->amountTendered, step.typed);
        EXPECT_EQ(provider.lastChange(), step.lastChange);
    }
    // Two notifications come from the addPayment calls, then one from every step, including those
    // with a bad or empty text.
    EXPECT_EQ(notified, 2 + static_cast<int>(std::size(steps)));
}

TEST_F(PaymentProviderTest, AmountPaidCountsOnlyTenderedAmounts) {
    const struct {
        std::vector<std::optional<std::string>> tendered;
        double paid;
        bool enoughFor60;
        int invalidAt;  // -1: every text is an amount or empty
    } cases[] = {
        {{"10", "0", ""}, 10.0, false, -1},
        {{"10", "2.5"}, 12.5, false, -1},
        {{std::nullopt, "7"}, 7.0, false, -1},
        {{"30", "30"}, 60.0, true, -1},
        {{"30", "29.99"}, 59.99, false, -1},
        {{"30", "29,99"}, 59.99, false, -1},
        {{"100", "20"}, 120.0, true, -1},
        // Text that is no amount pays nothing and is named to the cashier.
        {{"5", "abc", "nan"}, 5.0, false, 1},
        {{"inf", "60"}, 60.0, true, 0},
        {{"-40", "100"}, 100.0, true, 0},
    };
    for (const auto& c : cases) {
        PaymentProvider fresh;
        std::vector<PaymentProvider::Line> lines;
        for (std::size_t i = 0; i < c.tendered.size(); ++i) {
            lines.push_back(method(static_cast<std::int64_t>(i + 1), "M", "cash"));
            // Set directly on the record, without updateReturn, so that an amount never entered
            // (nullopt) can be tested as well as an empty one.
            lines.back()->amountTendered = c.tendered[i];
            fresh.addPayment(lines.back());
        }
        SCOPED_TRACE(testing::PrintToString(c.tendered));
        EXPECT_DOUBLE_EQ(fresh.getTotalAmountPaidByCustomer(), c.paid);
        // This form would be true for a NaN total, so the "nan" row relies on the sum leaving that
        // text out: 5 is paid, which is not enough.
        EXPECT_EQ(!(60.0 > fresh.getTotalAmountPaidByCustomer()), c.enoughFor60);
        // With several bad texts the first is named: "abc" at 1, not "nan" at 2. With none the
        // result is null.
        EXPECT_EQ(fresh.invalidTenderedLine(),
                  c.invalidAt < 0 ? nullptr : lines[static_cast<std::size_t>(c.invalidAt)]);
    }
}

TEST_F(PaymentProviderTest, UntickingEmptiesTheRecordSoItNoLongerCounts) {
    provider.addPayment(cash);
    provider.addPayment(card);
    provider.updateReturn(0, cash, 60.0, "50");
    provider.updateReturn(1, card, 60.0, "10");
    provider.deletePayment(card);
    EXPECT_EQ(card->amountTendered, "");
    EXPECT_EQ(card->amountReturned, "");
    EXPECT_DOUBLE_EQ(provider.getTotalAmountPaidByCustomer(), 50.0);
    // The record was emptied when it was unticked, so ticking it again adds nothing to the 50
    // until an amount is typed.
    provider.addPayment(card);
    EXPECT_DOUBLE_EQ(provider.getTotalAmountPaidByCustomer(), 50.0);

    // Empties the amounts but keeps both lines ticked, unlike removeSelectedList below.
    provider.clearAll();
    EXPECT_EQ(provider.selectedList().size(), 2u);
    EXPECT_EQ(cash->amountTendered, "");
    EXPECT_EQ(provider.getTotalAmountPaidByCustomer(), 0.0);

    const int before = notified;
    provider.removeSelectedList();
    EXPECT_TRUE(provider.selectedList().empty());
    EXPECT_EQ(notified, before + 1);
    provider.addPayment(cash);
    provider.clearSilently();
    EXPECT_TRUE(provider.selectedList().empty());
    // One notification is from removeSelectedList and one from addPayment; clearSilently drops the
    // line without any.
    EXPECT_EQ(notified, before + 2);
}

// No line needs to be ticked for this. The binary value is what gets rounded: 1.005 is stored just
// below the tie and gives 1.00, 12.345 just above it and gives 12.35. Empty or unreadable text
// gives an empty change, not zero.
TEST(PaymentChange, TwoDecimalsOfTheTenderedLessTheDue) {
    PaymentProvider provider;
    const struct {
        const char* typed;
        double due;
        const char* change;
    } cases[] = {
        {"100", 60.0, "40.00"}, {"50", 60.0, "-10.00"},   {"", 60.0, ""},    {"0.1", 0.0, "0.10"},
        {"1.005", 0.0, "1.00"}, {"12,345", 0.0, "12.35"}, {"abc", 60.0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(provider.getChangeAmount(c.typed, c.due), c.change) << c.typed;
    }
}

}  // namespace
}  // namespace pos
