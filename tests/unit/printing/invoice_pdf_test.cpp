/*
 * Builds A4 receipts and checks them through the text, page count and fonts read back from the
 * PDF. A test changes the order, customer, settings or assets first and then runs the whole
 * generation. Rows are looked for by the texts they must hold together, so a label and its amount
 * have to stand on the same line. Shop, server and customer are expected on each page, the order
 * number at the end.
 */
#include <gtest/gtest.h>

#include "printing/invoice.h"
#include "receipt_fixture.h"

namespace pos::test {
namespace {

class InvoicePdfTest : public ReceiptTest {
  protected:
    // Reads the customer and settings at the time of the call, so a test changes them before it.
    std::string build(Order order) {
        return syncWait(generateInvoice(PageFormat::A4, std::move(order), customer, services()));
    }
};

TEST_F(InvoicePdfTest, ReceiptShowsHeaderLinesTotalsPaymentsAndFooter) {
    const std::string pdf = build(smallOrder());
    ASSERT_TRUE(pdf.starts_with("%PDF-"));
    EXPECT_EQ(pdfPages(pdf), 1);
    const std::string text = pdfText(pdf);
    for (const char* expected :
         {"Ralmo Tessaro POS", "tel - +1 555 0100", "shop.test", "servedBy Alice", "Ann Lee",
          "555-0101", "Order ORD-7", "2024-03-05 15:04:05"}) {
        // An empty string means that no line holds all the given texts.
        EXPECT_NE(lineWith(text, {expected}), "") << expected << " in\n" << text;
    }
    EXPECT_NE(lineWith(text, {"Espresso", "$2.5"}), "") << text;
    EXPECT_NE(lineWith(text, {"Chocolate chip cookie large", "$12.75"}), "") << text;
    EXPECT_NE(lineWith(text, {"Discount: 10.00%", "1.28"}), "") << text;
    EXPECT_NE(lineWith(text, {"TOTAL", "$14.97"}), "") << text;
    EXPECT_NE(lineWith(text, {"Cash", "$20.0"}), "") << text;
    EXPECT_NE(lineWith(text, {"Change", "$5.03"}), "") << text;
    EXPECT_NE(lineWith(text, {"Discounts", "$1.28"}), "") << text;
    // The footer comes after the body.
    EXPECT_LT(text.find("Discounts"), text.find("Order ORD-7"));
    // Money is set in the bundled font, the rest in the default face.
    EXPECT_NE(pdfFonts(pdf).find("Roboto-Medium"), std::string::npos) << pdfFonts(pdf);
}

// Fractions of a unit get no row of their own, but still count towards the total discount.
TEST_F(InvoicePdfTest, DiscountsBelowOneShowNoRow) {
    struct Case {
        const char* name;
        std::vector<Line> lines;
        bool lineRow;
        const char* totalRow;  // "" for none
    };
    // The third argument of makeLine is the percentage, which decides on the row; the fourth is
    // the amount. The cake's 10% shows although its amount is 0.70, the tea's 0.8% does not, and
    // the total of 0.8 + 0.7 = 1.5 is large enough for its row. A total of 0.5 is not.
    const Case cases[] = {
        {"0.8 on a line, 1.5 in all",
         {makeLine("Tea", "3.0", 0.8, 0.8), makeLine("Cake", "7.0", 10, 0.7)},
         true,
         "$1.5"},
        {"total discount 0.5", {makeLine("Tea", "3.0", 0.5, 0.5)}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Order order = smallOrder();
        order.lines = c.lines;
        const std::string text = pdfText(build(order));
        EXPECT_EQ(lineWith(text, {"Discount:", "0.80"}), "") << text;
        EXPECT_EQ(lineWith(text, {"Discount:", "0.50"}), "") << text;
        EXPECT_EQ(lineWith(text, {"Discount: 10.00%", "0.70"}) != "", c.lineRow) << text;
        if (*c.totalRow) {
            EXPECT_NE(lineWith(text, {"Discounts", c.totalRow}), "") << text;
        } else {
            EXPECT_EQ(lineWith(text, {"Discounts"}), "") << text;
        }
    }
}

TEST_F(InvoicePdfTest, PaymentsInTheirTextFormAndChangeWithTwoDecimals) {
    Order order = smallOrder();
    order.amountTotal = "8.5";
    // Payments keep a short form with at least one decimal, 12 as "12.0" and 0.25 as it is; change
    // gets two decimals, here 12.25 - 8.5 = 3.75.
    order.paymentMethodId = std::vector<PaymentIds>{makePayment(12, 1), makePayment(0.25, 2)};
    order.amountReturn = 3.75;
    const std::string text = pdfText(build(order));
    EXPECT_NE(lineWith(text, {"Cash", "$12.0"}), "") << text;
    EXPECT_NE(lineWith(text, {"Card", "$0.25"}), "") << text;
    EXPECT_NE(lineWith(text, {"Change", "$3.75"}), "") << text;
    EXPECT_NE(lineWith(text, {"TOTAL", "$8.5"}), "") << text;

    // The total as sent for a sum of prices, shown to the cent.
    order.amountTotal = "11.219999999999999";
    // Only the long form is rounded: "8.5" above was printed as sent.
    EXPECT_NE(lineWith(pdfText(build(order)), {"TOTAL", "$11.22"}), "");
}

// A payment in a method the till no longer knows is still money that was paid.
TEST_F(InvoicePdfTest, PaymentOfAnUnknownMethodKeepsItsAmount) {
    Order order = smallOrder();
    order.paymentMethodId = std::vector<PaymentIds>{makePayment(5, 99), makePayment(15, 1)};
    Invoice invoice(order, customer, services());
    syncWait(invoice.paymentName());
    // The order of payments is kept, and the unknown method 99 gets an empty name instead of being
    // left out.
    EXPECT_EQ(invoice.payments, (std::vector<InvoicePayment>{{5.0, ""}, {15.0, "Cash"}}));

    const std::string text = pdfText(build(order));
    // The dollar sign matters here: without it the text would also be found in "$15.0".
    EXPECT_NE(lineWith(text, {"$5.0"}), "") << text;
    EXPECT_NE(lineWith(text, {"Cash", "$15.0"}), "") << text;
}

TEST_F(InvoicePdfTest, AbsentTextsPrintEmptyNeverNull) {
    // The order, its line, its payment and the customer are all default-made, so the rows exist
    // but have no values to show.
    Order order;
    order.lines = std::vector<Line>{Line{}};
    order.paymentMethodId = std::vector<PaymentIds>{PaymentIds{}};
    customer = Customer{};
    settings.shopPhone.clear();
    settings.shopWeb.clear();
    const std::string text = pdfText(build(order));
    EXPECT_EQ(text.find("null"), std::string::npos) << text;
    // The sign stays alone when there is no total, while absent change counts as zero.
    EXPECT_NE(lineWith(text, {"TOTAL", "$"}), "") << text;
    EXPECT_NE(lineWith(text, {"Change", "$0.00"}), "") << text;
    EXPECT_NE(lineWith(text, {"tel -"}), "") << text;
}

TEST_F(InvoicePdfTest, ManyLinesContinueOnPagesThatEachCarryTheWholeHeader) {
    Order order = smallOrder();
    std::vector<Line> lines;
    for (int i = 1; i <= 60; ++i) {
        lines.push_back(makeLine("Item " + std::to_string(i), "1.0"));
    }
    order.lines = lines;
    const std::string pdf = build(order);
    const int pages = pdfPages(pdf);
    // Three pages make sure there is one between the first and the last.
    ASSERT_GE(pages, 3);
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE(page);
        const std::string text = pdfText(pdf, page);
        for (const char* header : {"Ralmo Tessaro POS", "tel - +1 555 0100", "shop.test",
                                   "servedBy Alice", "Ann Lee", "555-0101"}) {
            EXPECT_EQ(count(text, header), 1) << header << " in\n" << text;
        }
    }
    // Every line is printed once, in order, and the footer closes the last page.
    const std::string all = pdfText(pdf);
    std::size_t last = 0;
    for (int i = 1; i <= 60; ++i) {
        // The blank at the end keeps "Item 1" from matching "Item 10".
        const std::string item = "Item " + std::to_string(i) + " ";
        // The search goes on from the previous hit, so an item printed too early is not found.
        const auto at = all.find(item, last);
        ASSERT_NE(at, std::string::npos) << item;
        last = at;
    }
    EXPECT_NE(lineWith(pdfText(pdf, pages), {"Order ORD-7"}), "");
}

TEST_F(InvoicePdfTest, MissingFontOrLogoFailsTheDocument) {
    for (const char* missing : {"font/Roboto-Medium.ttf", "images/logo.png"}) {
        SCOPED_TRACE(missing);
        // Only the file name is used, as the slash in the path would ask for a folder that does
        // not exist.
        const auto copy = dir / ("without-" + std::filesystem::path(missing).filename().string());
        // The whole bundle is copied and one asset removed, so that asset is the one difference
        // from the working receipts above.
        std::filesystem::copy(assets.root(), copy, std::filesystem::copy_options::recursive);
        std::filesystem::remove(copy / missing);
        AssetBundle partial(copy);
        ReceiptServices broken{db, prefs, clock, settings, partial, texts};
        EXPECT_THROW(syncWait(generateInvoice(PageFormat::A4, smallOrder(), customer, broken)),
                     AssetNotFound);
    }
}

}  // namespace
}  // namespace pos::test
