/*
 * Drives sales through the payment screen and checks each outcome in four places: the labels
 * shown, the body sent to the back office, the rows in the till's database and the stored totals.
 * The sale is the fixture's 110.00, so the amounts typed are chosen to fall short of it, meet it
 * or exceed it. The tests cover a full sale with change, refusals, a change of customer, repeated
 * presses during a slow send, and a sale with no server. startOffice comes before open wherever an
 * order should be sent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "async/sync_wait.h"
#include "engine/navigator.h"
#include "main_loop_until.h"
#include "models/json_fields.h"
#include "payment_fixture.h"
#include "providers/payment_provider.h"
#include "providers/user_provider.h"
#include "screens/dashboard/dash_board.h"
#include "screens/orderConfirm/order_confirm_page.h"
#include "screenshot.h"
#include "widget_lookup.h"

namespace pos::test {
namespace {

bool hasClass(Gtk::Widget& widget, const char* name) {
    return widget.get_style_context()->has_class(name);
}

TEST_F(PaymentScreenTest, CashAndCardWithChangeAreBookedOnceAndConfirmed) {
    startOffice();
    ASSERT_NO_FATAL_FAILURE(open(1280, 720));
    User seller;
    seller.id = 5;
    seller.name = "Ann Berg";
    auto& users = app->read<UserProvider>();
    settle();  // the shop's cashiers are loaded first
    // Selected only after the cashiers have loaded, so that the load cannot replace this choice.
    users.setSelectedUser(seller);

    // Every amount with the symbol in front, whatever the session's position.
    EXPECT_EQ(labelOf("methodDue0"), "$110.00");
    EXPECT_EQ(labelOf("methodDue1"), "$110.00");
    EXPECT_EQ(labelOf("bottomDueValue"), "$110.00");
    // The paid total is printed with at least one decimal ("0.0", "150.0", "120.5"), while dues
    // and change have two.
    EXPECT_EQ(labelOf("amountPaidValue"), "$0.0");
    EXPECT_FALSE(named("paymentDetails0").get_visible()) << "collapsed until ticked";
    EXPECT_EQ(labelOf("paymentCustomerName"), "Ann Lee");

    click("methodHeader0");
    ASSERT_TRUE(named("paymentDetails0").get_visible());
    type(0, "150");
    // 150 tendered on 110.00 due leaves 40.00.
    EXPECT_EQ(labelOf("changeValue0"), "$ 40.00");
    EXPECT_EQ(labelOf("amountPaidValue"), "$150.0");
    EXPECT_EQ(labelOf("returnAmountValue"), "$40.00");
    // Under the due: a negative change on the line, no change due.
    type(0, "100");
    EXPECT_EQ(labelOf("changeValue0"), "$ -10.00");
    EXPECT_EQ(labelOf("returnAmountValue"), "$0.00");

    click("methodHeader1");
    type(1, "20,5");  // a comma is a decimal point
    EXPECT_EQ(labelOf("changeValue1"), "$ 20.50");
    EXPECT_EQ(labelOf("amountPaidValue"), "$120.5");
    // The change for the sale counts both methods: 100 + 20.50 - 110 = 10.50. The card's own line
    // shows its 20.50 in full.
    EXPECT_EQ(labelOf("returnAmountValue"), "$10.50");
    // Lowered to 20 for the booking, so 120 is tendered and 10 goes back.
    type(1, "20");
    saveScreenshot(*window, "payment_wide");

    click("makePaymentButton");
    ASSERT_TRUE(waitForTop("OrderConfirmPage"));
    settle();

    // Sent once, for the customer, the cashier and the tendered amounts.
    const auto bodies = syncBodies();
    ASSERT_EQ(bodies.size(), 1u);
    const Json order = Json::parse(bodies[0])["orders"][0];
    // Compared as text, which also fixes the order of the methods and the form of the numbers,
    // 100.0 and not 100. The amounts are those tendered; the change is carried apart in
    // amount_return.
    EXPECT_EQ(order["payment_ids"].dump(),
              R"([{"amount":100.0,"payment_id":1},{"amount":20.0,"payment_id":2}])");
    EXPECT_EQ(order["partner_id"], 4);
    EXPECT_EQ(order["employee_id"], 5);
    // This one is a JSON number: dump would put quotes around a string. The amount_total below is
    // a string.
    EXPECT_EQ(order["amount_return"].dump(), "10.0");
    EXPECT_EQ(order["amount_total"], "110.0");
    // The name given to the sent order is looked for again in the stored row and on the
    // confirmation, which proves that all three are the same sale.
    const std::string name = order["name"];
    EXPECT_EQ(column("SELECT name || '|' || status FROM orders"),
              std::vector<std::string>{name + "|sync"});
    EXPECT_EQ(cart().count(), 0u);
    EXPECT_TRUE(app->read<PaymentProvider>().selectedList().empty());
    // The data folder is new, so the totals hold just this sale, with the cash as tendered before
    // change.
    EXPECT_EQ(syncWait(services->prefs().getTotalCash()), 100.0);
    EXPECT_EQ(syncWait(services->prefs().getTotalBank()), 20.0);

    // The confirmation replaced the payment screen, over the cart.
    EXPECT_EQ(navigator().depth(), 2u);
    EXPECT_EQ(labelOf("orderConfirmCashier"), text("user") + " :Ann Berg");
    EXPECT_EQ(labelOf("orderConfirmCustomer"), text("customer") + " : Ann Lee");
    EXPECT_EQ(labelOf("orderConfirmOrderId"), text("orderId") + ": " + name);

    saveScreenshot(*window, "order_confirm_wide");

    // The receipt opens over it and comes back to it.
    click("invoiceButton");
    ASSERT_TRUE(waitForTop("InvoicePrintPage"));
    navigator().goBack();
    ASSERT_TRUE(waitForTop("OrderConfirmPage"));

    // The next sale on a fresh selling screen, alone on the stack.
    click("newOrderButton");
    ASSERT_TRUE(waitForTop("DashBoard"));
    EXPECT_EQ(navigator().depth(), 1u);
}

TEST_F(PaymentScreenTest, RefusalsLeaveTheSaleUntouched) {
    startOffice();
    ASSERT_NO_FATAL_FAILURE(open(500, 900));
    // Both references are used to the end of the test, so the rows must survive refusals, a change
    // of customer and "clearAll" without being built again.
    auto& cashField = named("amountField0");
    auto& cardField = named("amountField1");
    struct Step {
        const char* what;
        std::vector<std::string> clicks;
        std::string cash;  // typed on Cash, "-" leaves the field
        std::string card;
        std::string refusal;
    };
    // The steps run in order on one screen and build on each other: the second ticks both methods
    // and the later ones keep them ticked, so they click nothing. 60 + 49.99 is 109.99, one cent
    // under the due. "1e999" is written like a number but is beyond the range of a double. In the
    // last three steps the message has to name the method whose text is bad.
    const std::vector<Step> steps{
        {"nothing ticked", {}, "-", "-", text("selectOnePaymentOption")},
        {"one cent short",
         {"methodHeader0", "methodHeader1"},
         "60",
         "49.99",
         text("tenderedAmountLessThanAmt")},
        {"not a number names its method",
         {},
         "60",
         "50.0.0",
         "Card: the amount tendered is not a number"},
        {"nor a negative", {}, "-60", "50", "Cash: the amount tendered is not a number"},
        {"nor infinity", {}, "1e999", "50", "Cash: the amount tendered is not a number"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        for (const auto& name : step.clicks) {
            click(name);
        }
        if (step.cash != "-") type(0, step.cash);
        if (step.card != "-") type(1, step.card);
        // Clears the last step's message, so that an old text cannot pass for this step's refusal.
        snacks().removeCurrentSnackBar();
        click("makePaymentButton");
        EXPECT_EQ(snacks().currentText(), step.refusal);
        EXPECT_EQ(snacks().currentKind(), SnackKind::red);
        EXPECT_EQ(topName(), "PaymentSelectionPage");
    }
    // Only a text that is not an amount is marked.
    EXPECT_TRUE(hasClass(cashField, "error"));
    EXPECT_FALSE(hasClass(cardField, "error"));
    // Cash still holds "1e999", so only the card's 50 is summed.
    EXPECT_EQ(labelOf("amountPaidValue"), "$50.0") << "the bad text counts as nothing";
    saveScreenshot(*window, "payment_narrow_refused");

    // The customer cleared in the customer list: nobody to book the sale to.
    type(0, "60");
    // Typing a good amount takes the mark away before the button is pressed again. 60 beside the
    // card's 50 is exactly 110, which leaves the customer as the only thing to refuse.
    EXPECT_FALSE(hasClass(cashField, "error"));
    click("changeCustomerButton");
    ASSERT_NO_FATAL_FAILURE(chooseInCustomerList(std::nullopt));
    // Without a customer the label falls back to the translated word for one.
    EXPECT_EQ(labelOf("paymentCustomerName"), text("customer"));
    click("makePaymentButton");
    EXPECT_EQ(snacks().currentText(), text("pleaseSelectCustomer"));

    // "clearAll" empties the amounts and keeps the methods ticked.
    click("clearAllButton");
    EXPECT_EQ(dynamic_cast<Gtk::Entry&>(cashField).get_text(), "");
    // An emptied line shows no symbol, unlike the "$ 40.00" of a filled one.
    EXPECT_EQ(labelOf("changeValue0"), "0.00");
    EXPECT_EQ(labelOf("amountPaidValue"), "$0.0");
    EXPECT_TRUE(named("paymentDetails1").get_visible());
    EXPECT_EQ(app->read<PaymentProvider>().selectedList().size(), 2u);
    // Unticking drops the line and its amount.
    type(1, "5");
    click("methodHeader1");
    EXPECT_FALSE(named("paymentDetails1").get_visible());
    EXPECT_EQ(dynamic_cast<Gtk::Entry&>(cardField).get_text(), "");
    EXPECT_EQ(app->read<PaymentProvider>().selectedList().size(), 1u);

    // Gives a sale started by mistake the time to leave a trace before the checks that nothing was
    // sent or stored.
    settle();
    EXPECT_TRUE(syncBodies().empty());
    EXPECT_TRUE(column("SELECT name FROM orders").empty());
    EXPECT_EQ(cart().count(), 1u);
}

TEST_F(PaymentScreenTest, TheCustomerShownIsTheCustomerBooked) {
    startOffice();
    ASSERT_NO_FATAL_FAILURE(open(500, 900));
    click("changeCustomerButton");
    ASSERT_NO_FATAL_FAILURE(chooseInCustomerList(customer(42, "Jane Roe")));
    EXPECT_EQ(labelOf("paymentCustomerName"), "Jane Roe");
    // Back from the list changes nothing.
    click("changeCustomerButton");
    ASSERT_TRUE(waitForTop("CustomerSelectionPage"));
    // Going back carries no result, so Jane Roe has to stay; popping with an empty choice would
    // have cleared her.
    navigator().goBack();
    ASSERT_TRUE(waitForTop("PaymentSelectionPage"));
    EXPECT_EQ(labelOf("paymentCustomerName"), "Jane Roe");

    // Enter in the amount field pays.
    click("methodHeader0");
    type(0, "110");
    dynamic_cast<Gtk::Entry&>(named("amountField0")).activate();
    ASSERT_TRUE(waitForTop("OrderConfirmPage"));
    const auto bodies = syncBodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(Json::parse(bodies[0])["orders"][0]["partner_id"], 42);
    EXPECT_EQ(labelOf("orderConfirmCustomer"), text("customer") + " : Jane Roe");
    EXPECT_EQ(labelOf("orderConfirmCashier"), "") << "no cashier selected";
    // The sent order carries the customer's id and the stored content the name, so both are
    // checked against the new choice.
    const auto content = column("SELECT content FROM orders");
    ASSERT_EQ(content.size(), 1u);
    EXPECT_EQ(Json::parse(content[0])["customer"]["name"], "Jane Roe");
}

TEST_F(PaymentScreenTest, PressedAgainWhilePlacingPlacesOnceAndBackAndCloseWait) {
    // The delayed answer keeps the sale in progress long enough for the presses, Escape and the
    // close below.
    startOffice({"--fault", "orderSync:delay=1500"});
    ASSERT_NO_FATAL_FAILURE(open(1280, 720));
    click("methodHeader0");
    type(0, "110");
    // Taken before paying, because page() answers only while the payment screen is on top. The
    // pointer is good until the confirmation replaces that screen.
    auto* paying = page();
    auto& makePayment = named("makePaymentButton");
    // Pressed directly and not through click(), which would settle in between. The two presses and
    // the Enter thus arrive before the main loop runs again, and the page itself has to turn the
    // repeats away.
    dynamic_cast<Gtk::Button&>(makePayment).clicked();
    dynamic_cast<Gtk::Button&>(makePayment).clicked();
    dynamic_cast<Gtk::Entry&>(named("amountField0")).activate();
    ASSERT_TRUE(paying->isPlacing());
    EXPECT_FALSE(paying->canGoBack());
    // named() throws if the widget is missing, so this line really checks that the dialog is
    // there.
    EXPECT_EQ(named("progressDialog").get_name(), "progressDialog");

    // Escape and the window's close wait for the sale.
    pressKey(*window, GDK_KEY_Escape);
    settle();
    EXPECT_TRUE(paying->isPlacing());
    window->close();
    settle();
    EXPECT_TRUE(window->get_visible());

    ASSERT_TRUE(
        runUntil([&] { return topName() == "OrderConfirmPage"; }, std::chrono::seconds(20)));
    EXPECT_EQ(syncBodies().size(), 1u);
    EXPECT_EQ(column("SELECT status FROM orders"), std::vector<std::string>{"sync"});
    // Once the sale is over, the window closes as asked.
    EXPECT_TRUE(runUntil([&] { return !window->get_visible(); }));
}

TEST_F(PaymentScreenTest, WithoutTheBackOfficeTheSaleCompletesUnsynced) {
    // No office is started, so the settings point at an unreachable server. 100 in cash and 10 by
    // card meet the 110.00 exactly.
    ASSERT_NO_FATAL_FAILURE(open(500, 900));
    click("methodHeader0");
    type(0, "100");
    click("methodHeader1");
    type(1, "10");
    click("makePaymentButton");
    ASSERT_TRUE(waitForTop("OrderConfirmPage"));
    // The order is kept as "unsync", and the cart, totals and last order id below change just as
    // they would after a successful send.
    EXPECT_EQ(column("SELECT status FROM orders"), std::vector<std::string>{"unsync"});
    EXPECT_EQ(cart().count(), 0u);
    // The table is checked besides the count, since rows left there could come back when the cart
    // is next loaded.
    EXPECT_TRUE(column("SELECT id FROM cart").empty());
    EXPECT_EQ(syncWait(services->prefs().getTotalCash()), 100.0);
    EXPECT_EQ(syncWait(services->prefs().getTotalBank()), 10.0);
    EXPECT_EQ(syncWait(services->prefs().getLastOrderId()), 1);
    EXPECT_EQ(labelOf("orderConfirmCustomer"), text("customer") + " : Ann Lee");
}

}  // namespace
}  // namespace pos::test
