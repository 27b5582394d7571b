/*
 * One filled-in shift is checked three ways: as computed rows per payment method, as text read
 * back from the PDF, and as the byte stream for a 32-column printer. All three start from
 * `summary()`, so changing a figure there means changing the expectations in each test. The
 * currency sign and the standing clock come from the receipt fixture.
 */
#include "printing/shift_summary.h"

#include <gtest/gtest.h>

#include "printing/esc_pos.h"
#include "receipt_fixture.h"

namespace pos::test {
namespace {

class ShiftSummaryTest : public ReceiptTest {
  protected:
    ShiftSummary summary() {
        ShiftSummary made;
        CashClose& close = made.close;
        // The total of the 12 orders equals the two methods together: 500 in cash and 140.5 by
        // card make 640.5.
        close.ordersDetails = OrdersDetails{12, 640.5};
        close.paymentsAmount = 640.5;
        close.payLaterAmount = 0.0;
        DefaultCashDetails cash;
        cash.name = "Cash";
        cash.amount = 500.0;
        close.defaultCashDetails = cash;
        PaymentInput input;
        // This value does not reach the rows: the expected difference is -20, the counted 480 less
        // the expected 500, and not -500.
        input.difference = -500.0;
        close.paymentInput = std::vector<std::pair<std::string, PaymentInput>>{{"1", input}};
        OtherPaymentMethod card;
        card.name = "Card";
        card.amount = 140.5;
        close.otherPaymentMethods = std::vector<OtherPaymentMethod>{card};
        made.countedCash = 480;
        made.notes = "Two notes of 10 set aside";
        made.cashier = "Alice";
        made.shop = "Main Street";
        return made;
    }
};

TEST_F(ShiftSummaryTest, MethodsCarryExpectedCountedAndDifference) {
    // Card has no counted amount, so both its count and its difference stay empty instead of
    // showing zero.
    EXPECT_EQ(shiftMethods(summary()),
              (std::vector<ShiftMethod>{{"Cash", 500.0, 480.0, -20.0},
                                        {"Card", 140.5, std::nullopt, std::nullopt}}));
    // A summary without any method details yields no rows, not a cash row of zeros.
    ShiftSummary bare;
    EXPECT_TRUE(shiftMethods(bare).empty());
}

TEST_F(ShiftSummaryTest, PdfShowsTheShiftFigures) {
    const std::string text =
        pdfText(syncWait(buildShiftSummaryPdf(summary(), texts, clock, assets)));
    // Parts in one group must share a line, so "Expected" is tied to its own amount for cash and
    // again for card. The minus follows the sign in "$-20.00" because the fixture places the
    // currency before the number.
    for (const auto& parts : std::vector<std::vector<std::string>>{{"Closing Control"},
                                                                   {"Main Street"},
                                                                   {"Alice"},
                                                                   {"2024-03-05 15:04:05"},
                                                                   {"Total 12 order", "$640.50"},
                                                                   {"Cash"},
                                                                   {"Expected", "$500.00"},
                                                                   {"Counted", "$480.00"},
                                                                   {"Difference", "$-20.00"},
                                                                   {"Card"},
                                                                   {"Expected", "$140.50"},
                                                                   {"Two notes of 10 set aside"}}) {
        EXPECT_NE(lineWith(text, parts), "") << parts.front() << " in\n" << text;
    }
}

TEST_F(ShiftSummaryTest, PrinterStreamShowsTheSameFigures) {
    const std::string bytes = ShiftSummaryDocument(summary(), texts, clock).printerBytes(32);
    EXPECT_TRUE(bytes.starts_with("\x1b@"));
    // The final zero byte is added as a separate string because a literal converted to
    // `std::string` ends at its first zero.
    EXPECT_TRUE(bytes.ends_with("\x1dVB" + std::string(1, '\0')));
    // Label and amount are pushed apart to fill the 32 columns: "Total 12 order" takes 14,
    // "$640.50" takes 7, which leaves 11 blanks. The note has 25 characters and so stays on one
    // line.
    for (const char* line :
         {"Total 12 order           $640.50\n", "Difference               $-20.00\n",
          "Counted                  $480.00\n", "Two notes of 10 set aside\n"}) {
        EXPECT_NE(bytes.find(line), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace pos::test
