/*
 * Checks the ESC/POS receipt byte for byte, from the helpers up to a whole order. Names are split
 * and columns sized, the writer turns rows and texts into commands and code page bytes, and the
 * invoice joins these into one stream for a given paper width and logo. Expected streams are built
 * from the short command strings below, so a change in the order of commands fails a test even if
 * the paper would look the same.
 */
#include <gtest/gtest.h>

#include "printing/esc_pos.h"
#include "printing/invoice.h"
#include "printing/receipt_jobs.h"
#include "receipt_fixture.h"

namespace pos::test {
namespace {

const std::string ESC = "\x1b";
const std::string GS = "\x1d";

// Gives a string of length one even for 0, where a "\0" literal would be taken as empty.
std::string byte(int value) {
    return std::string(1, static_cast<char>(value));
}

TEST(ReceiptNameSplit, SplitsAtTheLastBlankWithinTheWidth) {
    struct Case {
        const char* name;
        int width;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"Espresso", 18, {"Espresso"}},
        {"Exactly eighteen c", 18, {"Exactly eighteen c"}},
        // A hard cut after a cut at a blank.
        {"Strawberry MilkshakevanillaXtra large",
         18,
         {"Strawberry", "MilkshakevanillaXt", "ra large"}},
        // 30 characters, blanks at the 11th and 25th: rows of 10, 13 and 5.
        {"AbcdefghiJ KlmnopqrstuvW Xyzab", 18, {"AbcdefghiJ", "KlmnopqrstuvW", "Xyzab"}},
        // 25 characters without a blank.
        {"ABCDEFGHIJKLMNOPQRSTUVWXY", 18, {"ABCDEFGHIJKLMNOPQR", "STUVWXY"}},
        // Blanks after a cut are dropped, those inside a piece kept; characters, not bytes,
        // are counted.
        {"Crème brûlée   au caramel", 12, {"Crème", "brûlée   au", "caramel"}},
        {"", 18, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(splitName(c.name, c.width), c.pieces);
    }
}

TEST(ReceiptColumnsTest, PriceColumnWidensForLongPricesAndNamesTakeTheRest) {
    struct Case {
        const char* price;
        int lineWidth;
        int priceWidth;
        int nameWidth;
    };
    // Prices of up to six characters keep the column at 10, those of seven or eight widen it to
    // 12: "$12.75" leaves 32 - 10 = 22 for the name, "$123.45" leaves 20.
    const Case cases[] = {
        {"$2.5", 32, 10, 22},     {"$12.75", 32, 10, 22},   {"$123.45", 32, 12, 20},
        {"€1234.50", 42, 12, 30}, {"$1000000", 48, 12, 36}, {"", 48, 10, 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        const ReceiptColumns columns{c.lineWidth};
        EXPECT_EQ(ReceiptColumns::priceWidth(c.price), c.priceWidth);
        EXPECT_EQ(columns.nameWidth(c.price), c.nameWidth);
    }
}

TEST(EscPosWriterTest, RowsWrapInsideTheirColumnsAndTextUsesTheCodePage) {
    EscPosWriter printer;
    printer.row({{"Flat white", 6, EscAlign::Left}, {"€3.20", 8, EscAlign::Right}});
    printer.text("naïve – ok");
    const std::string left = ESC + "a" + byte(0);
    const std::string euro = byte(0xd5);
    const std::string iDiaeresis = byte(0x8b);
    // The 6-wide column cuts "Flat white" in the middle of a word, unlike splitName, and the price
    // is padded to 8 on the first row only. The left command is not sent again for the text, and
    // the dash, which has no place in the code page, becomes a question mark.
    EXPECT_EQ(printer.bytes(),
              left + "Flat w   " + euro + "3.20\n" + "hite\n" + "na" + iDiaeresis + "ve ? ok\n");
}

TEST(EscPosWriterTest, DrawerPulseIsEscP) {
    EXPECT_EQ(EscPosWriter::drawerPulse(), ESC + "p" + byte(0) + byte(25) + byte(250));
}

class InvoiceEscPosTest : public ReceiptTest {};

// The whole stream of a fixed order on 32-character paper, written out by hand.
TEST_F(InvoiceEscPosTest, FixedOrderGivesTheExpectedStream) {
    Invoice invoice(smallOrder(), customer, services());
    syncWait(invoice.setValues());
    // One byte holds eight pixels of a row, so a picture 8 wide and 2 high takes two bytes.
    const MonoImage logo{8, 2, {0xf0, 0x0f}};

    const std::string centre = ESC + "a" + byte(1);
    const std::string left = ESC + "a" + byte(0);
    const std::string boldOn = ESC + "E" + byte(1);
    const std::string normal = GS + "!" + byte(0);
    const std::string tall = GS + "!" + byte(1);
    const std::string medium = normal + centre + boldOn;
    std::string expected;
    // ESC @ resets the printer, so the code page has to be chosen after it and before any text.
    expected += ESC + "@" + ESC + "t" + byte(19);
    // The raster header gives the width in bytes, then the height in dots, each with the low byte
    // first: 1 0 for 8 pixels, 2 0 for two rows.
    expected += centre + GS + "v0" + byte(0) + byte(1) + byte(0) + byte(2) + byte(0) + "\xf0\x0f";
    expected += "\n";
    expected += tall + centre + boldOn + "Ralmo Tessaro POS\n";
    expected += medium + "tel - +1 555 0100\n";
    expected += medium + "shop.test\n";
    expected += centre + "--------------------\n";
    expected += medium + "Order ORD-7\n";
    expected += medium + "2024-03-05 15:04:05\n";
    expected += "\n";
    expected += normal + boldOn;
    //           |name column, 22 characters |price, 10|
    expected += left + "Espresso                    $2.5\n";
    // The name has 27 characters and the column 22, so it breaks after "cookie" (21). The rest is
    // a row of its own, with its own left command.
    expected += left + "Chocolate chip cookie     $12.75\n";
    expected += left + "large\n";
    expected += left + "Discount: 10.00%            1.28\n";
    expected += "\n";
    expected += normal + boldOn;
    expected += left + "TOTAL                     $14.97\n";
    expected += left + "Cash                       $20.0\n";
    expected += left + "Change                     $5.03\n";
    expected += left + "Discounts                  $1.28\n";
    expected += "\n";
    expected += centre + "--------------------\n";
    expected += medium + "servedBy Alice\n";
    expected += medium + "Ann Lee\n";
    expected += medium + "555-0101\n";
    expected += GS + "VB" + byte(0);

    EXPECT_EQ(invoice.printerBytes(32, logo), expected);
}

TEST_F(InvoiceEscPosTest, PrinterLogoIsTheBundledPictureAt150Square) {
    Invoice invoice(smallOrder(), customer, services());
    const MonoImage logo = invoice.printerLogo();
    EXPECT_EQ(logo.width, 150);
    EXPECT_EQ(logo.height, 150);
    // 150 pixels need 18.75 bytes, so each row is padded to 19.
    ASSERT_EQ(logo.bits.size(), 19u * 150u);
    EXPECT_TRUE(std::any_of(logo.bits.begin(), logo.bits.end(), [](auto b) { return b != 0; }));
    EXPECT_TRUE(std::any_of(logo.bits.begin(), logo.bits.end(), [](auto b) { return b != 0xff; }));
}

TEST_F(InvoiceEscPosTest, DrawerOpensOnlyForCashPayments) {
    const std::vector<Payment> methods = syncWait(db.getPaymentMethods());
    struct Case {
        const char* name;
        std::vector<PaymentIds> payments;
        bool cash;
    };
    // Methods 1 and 2 are cash and card in the fixture's database, and 99 is not known there. One
    // cash payment among others is enough, but its amount must not be 0.
    const Case cases[] = {
        {"cash", {makePayment(20, 1)}, true},
        {"card", {makePayment(20, 2)}, false},
        {"card and cash", {makePayment(10, 2), makePayment(5, 1)}, true},
        {"cash line left at 0", {makePayment(20, 2), makePayment(0, 1)}, false},
        {"unknown method", {makePayment(20, 99)}, false},
        {"no payments", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Order order = smallOrder();
        order.paymentMethodId = c.payments;
        EXPECT_EQ(paidInCash(order, methods), c.cash);
    }
}

}  // namespace
}  // namespace pos::test
