/*
 * Drives the opening and closing cash counts through their widgets, against a demo back office
 * that records the requests it gets. A test starts a session through the shop selection bloc,
 * hands the resulting CashOpen to a DashBoard, then finds widgets by name, types, clicks and waits
 * for a given page to be on top. An uncounted session brings up the opening dialog first, a
 * counted one goes straight to the dashboard. What was sent is read back from the recorded POSTs,
 * and a fault set on the office makes a later request fail.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "async/sync_wait.h"
#include "flows/balanceScreen/cash_control_bloc.h"
#include "flows/balanceScreen/closing_balance_state.h"
#include "flows/balanceScreen/opening_balance_state.h"
#include "flows/shopSelectionDashboard/shop_selection_bloc.h"
#include "helper/session_currency.h"
#include "main_loop_until.h"
#include "models/loginModel/pos_config.h"
#include "screens/dashboard/dash_board.h"
#include "startup_fixture.h"
#include "widget_lookup.h"

namespace pos::test {
namespace {

// The Main Street Store counts its drawer.
constexpr std::int64_t kCountedShop = 1;
constexpr const char* kOpenPath = "/tessaro/pos/1/cashOpen";
constexpr const char* kClosePath = "/tessaro/pos/1/cashClose";

// The cash counts on their screens against the demo back office: a session of the Main Street
// Store started as the shop list starts it, the dashboard over it.
class CashControlScreenTest : public StartupTest {
  protected:
    void SetUp() override {
        SessionCurrency::set("$", "before");
        startOffice();
        signIn();
    }
    // The currency is set through a static call and would carry over into later tests of the same
    // process, so it is cleared here.
    void TearDown() override {
        StartupTest::TearDown();
        SessionCurrency::set("", "");
    }

    // The result of getSession is dropped: it is called for its effect, before the opening data of
    // the same shop is asked for.
    CashOpen startSession() {
        syncWait(ShopSelectionBloc::getSession(services(), kCountedShop));
        return syncWait(ShopSelectionBloc::getCashOpenData(services(), kCountedShop));
    }

    // A session whose opening count the server already has: selling may start at once.
    CashOpen startCountedSession(const std::string& amount) {
        // Fills a state of its own, apart from the app's, the way the dialog would and submits it
        // with no window shown. The CashOpen returned was fetched before the count was posted and
        // is not fetched again.
        const CashOpen cashOpen = startSession();
        OpeningBalanceState opening;
        opening.openingBalanceDialog(cashOpen, kCountedShop);
        opening.typeAmount(amount);
        const auto reply = syncWait(
            CashControlBloc::submitOpening(services(), kCountedShop, opening.openSession()));
        // An EXPECT, since the ASSERT macros return without a value and do not compile in a
        // function that returns one.
        EXPECT_TRUE(reply && reply->success);
        return cashOpen;
    }

    // The factory captures the CashOpen by value, so it does not depend on the caller's temporary
    // when show runs it.
    void showDashBoard(const CashOpen& cashOpen, int width, int height) {
        show([cashOpen](ScreenContext&) { return std::make_unique<DashBoard>(cashOpen); }, width,
             height);
    }

    // Searches the whole window, not just the top page, so a field under an open dialog can still
    // be read. A missing widget throws, which ends the test with the name in the message instead
    // of following a null pointer.
    Gtk::Widget& named(const std::string& name) {
        auto* widget = findByName(*window, name);
        if (!widget) {
            throw std::logic_error("no widget named " + name);
        }
        return *widget;
    }
    Gtk::Entry& entry(const std::string& name) { return dynamic_cast<Gtk::Entry&>(named(name)); }
    // Tries a label, then a text view, and takes the rest for an entry; a widget of another kind
    // ends in std::bad_cast.
    std::string text(const std::string& name) {
        if (auto* label = dynamic_cast<Gtk::Label*>(&named(name))) {
            return label->get_text();
        }
        if (auto* view = dynamic_cast<Gtk::TextView*>(&named(name))) {
            return view->get_buffer()->get_text();
        }
        return entry(name).get_text();
    }
    // What the cashier types, as the field receives it.
    void type(const std::string& name, const std::string& typed) {
        // set_text replaces the whole content, so each value typed starts afresh instead of being
        // appended to the last one.
        entry(name).set_text(typed);
        flushMainLoop();
    }
    void click(const std::string& name) {
        dynamic_cast<Gtk::Button&>(named(name)).clicked();
        flushMainLoop();
    }
    void key(guint keyval) {
        pressKey(*window, keyval);
        flushMainLoop();
    }
    // A fatal failure leaves just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    void waitTop(const std::string& name) {
        ASSERT_TRUE(waitForTop(name)) << "top is " << topName();
    }

    // The count field of the denomination with this face value.
    std::string countField(double value) {
        // A field's number is its denomination's position in the opening state, so this serves the
        // opening count; the closing count has its own state.
        const auto& counts = app->read<OpeningBalanceState>().denominations();
        for (std::size_t i = 0; i < counts->size(); ++i) {
            // Exact comparison is enough for the values asked for, 10.0 and 0.5, which a double
            // holds without rounding.
            if ((*counts)[i].value == value) {
                return "countField" + std::to_string(i);
            }
        }
        ADD_FAILURE() << "no denomination of " << value;
        return "";
    }

    // The method is compared too, because the close path is also requested to fetch the close
    // data, and that must not count as a close.
    std::vector<RecordedRequest> posts(const std::string& path) const {
        std::vector<RecordedRequest> found;
        for (const auto& request : office->requests()) {
            if (request.method == "POST" && request.path == path) {
                found.push_back(request);
            }
        }
        return found;
    }
};

TEST_F(CashControlScreenTest, TheOpeningCountComesBeforeSellingAndReachesTheServer) {
    ASSERT_NO_FATAL_FAILURE(showDashBoard(startSession(), 1280, 720));
    ASSERT_NO_FATAL_FAILURE(waitTop("openingBalanceDialog"));
    EXPECT_EQ(text("openingTitle"), "OPENING CASH CONTROL");
    // Neither Escape nor a tap beside it closes it.
    key(GDK_KEY_Escape);
    EXPECT_EQ(topName(), "openingBalanceDialog");
    EXPECT_EQ(text("openingAmountField"), "0");

    // A typed amount is dropped once the cashier counts.
    type("openingAmountField", "100");
    click("openingCountButton");
    ASSERT_NO_FATAL_FAILURE(waitTop("countingDialog"));
    EXPECT_EQ(text("openingAmountField"), "0");
    EXPECT_EQ(text("countingTotal"), "Total $0.00");

    const std::string ten = countField(10.0);
    const std::string half = countField(0.5);
    struct Step {
        std::string field;
        std::string typed;
        std::string shown;
        std::string total;
    };
    // Each step replaces one count and the total covers both: 3 x 10 = 30, plus 4 x 0.5 = 32, then
    // 1 x 10 + 2 = 12. In the last two steps the field shows the count it had before, so the total
    // stays at 12.
    for (const auto& step : std::vector<Step>{
             {ten, "3", "3", "Total $30.00"},
             {half, "4", "4", "Total $32.00"},
             {ten, "1", "1", "Total $12.00"},
             {ten, "1.5", "1", "Total $12.00"},  // counts are whole numbers
             {half, "4x", "4", "Total $12.00"},
         }) {
        SCOPED_TRACE(step.field + " " + step.typed);
        type(step.field, step.typed);
        EXPECT_EQ(text(step.field), step.shown);
        EXPECT_EQ(text("countingTotal"), step.total);
    }
    // Enter in a count confirms.
    entry(ten).activate();
    flushMainLoop();
    ASSERT_NO_FATAL_FAILURE(waitTop("openingBalanceDialog"));
    // The note lists the smaller denomination first, though the ten was typed first. The amount
    // field takes the plain sum, 4 x 0.5 + 1 x 10 = 12.0, without the currency sign.
    const std::string note = "Money Details: \n-4x $0.5\n-1x $10.0\n";
    EXPECT_EQ(text("openingAmountField"), "12.0");
    EXPECT_EQ(text("openingNotesField"), note);

    // Enter in the amount field opens the session.
    entry("openingAmountField").activate();
    ASSERT_NO_FATAL_FAILURE(waitTop("DashBoard"));
    EXPECT_NE(snacks().currentText().find("opened with 12.0"), std::string::npos)
        << snacks().currentText();
    EXPECT_EQ(snacks().currentKind(), SnackKind::black);
    const auto sent = posts(kOpenPath);
    ASSERT_EQ(sent.size(), 1U);
    // Coins are keyed by a number of the denomination, not its face value: "4" has the four
    // halves, "8" the one ten. The notes are joined on as an ordinary literal, where \\n gives the
    // two characters JSON uses for a line break.
    EXPECT_EQ(sent[0].body, R"({"coins":{"4":4,"8":1},"openingcash":12.0,"notes":")" +
                                std::string("Money Details: \\n-4x $0.5\\n-1x $10.0\\n\"}"));
    // The stored flag is false once the count went through; after a failed opening it is still
    // true.
    EXPECT_FALSE(syncWait(prefs.getAppOpened()));
}

TEST_F(CashControlScreenTest, ARefusedOrFailedOpeningKeepsTheDialogAsEntered) {
    ASSERT_NO_FATAL_FAILURE(showDashBoard(startSession(), 500, 900));
    ASSERT_NO_FATAL_FAILURE(waitTop("openingBalanceDialog"));
    // Money only; a comma reads as the decimal point.
    type("openingAmountField", "150,5");
    // Neither this nor the next text is taken, and no message is shown. The field still reads
    // 150,5 after -150, so the text is refused whole: dropping the sign alone would have left 150.
    type("openingAmountField", "150,5a");
    type("openingAmountField", "-150");
    EXPECT_EQ(text("openingAmountField"), "150,5");
    EXPECT_FALSE(snacks().isShowing());
    type("openingAmountField", "100000000000000000000000");
    EXPECT_EQ(text("openingAmountField"), "150,5");
    EXPECT_EQ(snacks().currentText(), "Amounts above $1000000.00 are not taken: check the digits.");
    EXPECT_EQ(snacks().currentKind(), SnackKind::red);
    // Removed so that a message seen later can only come from a later step.
    snacks().removeCurrentSnackBar();
    // The field keeps the comma as typed while the state holds the parsed number.
    EXPECT_EQ(app->read<OpeningBalanceState>().amount(), 150.5);
    // Set through the buffer because type() works on entries and would throw on a text view.
    dynamic_cast<Gtk::TextView&>(named("openingNotesField")).get_buffer()->set_text("float");
    flushMainLoop();

    office->setFault("setCashOpen:refuse");
    click("openSessionButton");
    ASSERT_TRUE(runUntil([&] { return snacks().currentText() == "Injected refusal"; }));
    ASSERT_NO_FATAL_FAILURE(waitTop("openingBalanceDialog"));

    snacks().removeCurrentSnackBar();
    office->setFault("setCashOpen:drop");
    click("openSessionButton");
    // Two POSTs are the refused one and the dropped one. Waiting for the dialog alone could
    // succeed before the second request had gone out.
    ASSERT_TRUE(runUntil([&] {
        return office->requests().size() > 0 && posts(kOpenPath).size() == 2 &&
               topName() == "openingBalanceDialog";
    }));
    EXPECT_FALSE(snacks().isShowing()) << "no reply, no message";
    EXPECT_EQ(text("openingAmountField"), "150,5");
    EXPECT_EQ(text("openingNotesField"), "float");
    EXPECT_TRUE(syncWait(prefs.getAppOpened()));

    // The counting dialog closes on Escape with its counts kept, and goes on from them.
    click("openingCountButton");
    ASSERT_NO_FATAL_FAILURE(waitTop("countingDialog"));
    type(countField(10.0), "2");
    key(GDK_KEY_Escape);
    ASSERT_NO_FATAL_FAILURE(waitTop("openingBalanceDialog"));
    // Escape carries the sum over like a confirmed count: 2 x 10 = 20.0 replaces the typed 150,5.
    EXPECT_EQ(text("openingAmountField"), "20.0");
    click("openingCountButton");
    ASSERT_NO_FATAL_FAILURE(waitTop("countingDialog"));
    EXPECT_EQ(text(countField(10.0)), "2");
    EXPECT_EQ(text("countingTotal"), "Total $20.00");
    click("countingDiscard");
    ASSERT_NO_FATAL_FAILURE(waitTop("openingBalanceDialog"));
    // Discarding clears the counts and leaves 0; neither the 20.0 nor the earlier typed amount
    // comes back.
    EXPECT_EQ(text("openingAmountField"), "0");
}

TEST_F(CashControlScreenTest, ClosingCountsTheDrawerAndEndsTheSession) {
    ASSERT_NO_FATAL_FAILURE(showDashBoard(startCountedSession("500"), 1280, 720));
    ASSERT_NO_FATAL_FAILURE(waitTop("DashBoard"));
    click("closeButton");
    ASSERT_NO_FATAL_FAILURE(waitTop("ClosingBalanceScreen"));

    // Looked up under the top page, so a title bar in a page below it cannot answer instead.
    EXPECT_EQ(findAs<Gtk::Label>(*navigator().top(), "appBarTitle")->get_text(), "Closing Control");
    // Names end in the row's number, with row 0 as the heading. Nothing has been sold, so the
    // expected cash in row 1 equals the opening amount in row 2.
    for (const auto& [name, shown] : std::vector<std::pair<std::string, std::string>>{
             {"rowLabel0", "Payment Method"},
             {"rowExpected0", "Expected"},
             {"rowExpected1", "$500.00"},
             {"rowLabel2", "Opening"},
             {"rowExpected2", "$500.00"},
             {"rowLabel3", ""},  // no cash taken in payments yet
             {"countedField", "0.0"},
             {"summaryCustomerAccountLabel", "Customer Account"},
         }) {
        EXPECT_EQ(text(name), shown) << name;
    }
    // The two session buttons are each 1/2.2 of the window's width.
    for (const char* name : {"closeSessionButton", "keepSessionOpenButton"}) {
        auto* button = findByName(*window, name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(runUntil([&] {
            // 1280 / 2.2 is about 581.8 and widths are whole pixels, so 581 and 582 pass. The wait
            // is there because the width is given at layout, after the page is shown.
            return std::abs(button->get_allocated_width() - 1280 / 2.2) <= 1;
        })) << name
            << " is " << button->get_allocated_width() << " wide";
    }
    type("countedField", "480");
    // Counted minus expected, 480 - 500 = -20, with the minus sign after the currency sign.
    EXPECT_EQ(text("differenceText"), "$-20.00");

    // Counted after all, with Enter confirming the count: 9 fifties and 6 fives.
    click("closingCountButton");
    ASSERT_NO_FATAL_FAILURE(waitTop("closingCountingDialog"));
    // countField() reads the opening state, so the closing fields are found here from the closing
    // state's own list.
    const auto& coins = *app->read<ClosingBalanceState>().denominations();
    for (std::size_t i = 0; i < coins.size(); ++i) {
        if (coins[i].value == 50.0) {
            type("countField" + std::to_string(i), "9");
        } else if (coins[i].value == 5.0) {
            type("countField" + std::to_string(i), "6");
        }
    }
    // 9 x 50 + 6 x 5 = 480, the same sum as typed before, so the difference must not move while
    // the field changes from 480 to 480.0.
    EXPECT_EQ(text("countingTotal"), "Total $480.00");
    entry("countField0").activate();
    ASSERT_NO_FATAL_FAILURE(waitTop("ClosingBalanceScreen"));
    EXPECT_EQ(text("countedField"), "480.0");
    EXPECT_EQ(text("differenceText"), "$-20.00");

    // Closing asks once with the figures; Escape leaves everything as it was, Enter closes.
    entry("countedField").activate();
    ASSERT_NO_FATAL_FAILURE(waitTop("closeSessionDialog"));
    EXPECT_EQ(findAs<Gtk::Label>(*navigator().top(), "dialogContent")->get_text(),
              "Counted: $480.00\nExpected: $500.00\nDifference: $-20.00");
    key(GDK_KEY_Escape);
    ASSERT_NO_FATAL_FAILURE(waitTop("ClosingBalanceScreen"));
    EXPECT_EQ(text("countedField"), "480.0");
    // Opening the question and escaping from it sends nothing; the POST waits for the
    // confirmation.
    EXPECT_TRUE(posts(kClosePath).empty());
    click("closeSessionButton");
    ASSERT_NO_FATAL_FAILURE(waitTop("closeSessionDialog"));
    // Return acts on the focused widget, so the Yes button must have the focus before the key is
    // sent.
    ASSERT_TRUE(runUntil([&] { return named("dialogYes").has_focus(); }));
    key(GDK_KEY_Return);
    ASSERT_NO_FATAL_FAILURE(waitTop("ShopSelection"));
    // A depth of one means the dashboard and the closing screen are gone from the stack, not just
    // covered by the shop list.
    EXPECT_EQ(navigator().depth(), 1U);
    EXPECT_NE(snacks().currentText().find("difference -20.0"), std::string::npos)
        << snacks().currentText();
    const auto sent = posts(kClosePath);
    ASSERT_EQ(sent.size(), 1U);
    // Six fives are under "7" and nine fifties under "10". The amount sent is the counted one, not
    // the difference.
    EXPECT_EQ(sent[0].body, R"({"coins":{"7":6,"10":9},"amount":480.0})");
}

TEST_F(CashControlScreenTest, ThePrintedShiftSummaryNamesTheShopChosen) {
    // A plain file takes the place of the printer device. It is created empty and closed at once,
    // so whatever is found in it later was printed.
    const auto paper = dir / "lp0";
    { std::ofstream create(paper); }
    settings.printerDevice = paper.string();
    // No shop is tapped in this test, so the choice is written to the preferences directly.
    POSConfig shop;
    shop.id = kCountedShop;
    shop.name = "Main Street Store";
    syncWait(prefs.saveShopNameAndId(shop));
    ASSERT_NO_FATAL_FAILURE(showDashBoard(startCountedSession("500"), 1280, 720));
    ASSERT_NO_FATAL_FAILURE(waitTop("DashBoard"));
    click("closeButton");
    ASSERT_NO_FATAL_FAILURE(waitTop("ClosingBalanceScreen"));
    click("printSummaryButton");
    // Opens the file again on each poll to see what was added since. While it is empty, streaming
    // rdbuf() sets the failbit but str() still gives an empty string.
    const auto printed = [&] {
        std::ostringstream bytes;
        bytes << std::ifstream(paper).rdbuf();
        return bytes.str();
    };
    EXPECT_TRUE(runUntil([&] { return printed().find("Main Street Store") != std::string::npos; }))
        << printed();
}

TEST_F(CashControlScreenTest, FromTheCartPageEveryWayBackLeavesTheCartAndKeepOpenSendsNothing) {
    // Zero is accepted as an opening count, so the session starts as counted.
    ASSERT_NO_FATAL_FAILURE(showDashBoard(startCountedSession("0"), 500, 900));
    ASSERT_NO_FATAL_FAILURE(waitTop("DashBoard"));
    click("cartButton");
    ASSERT_NO_FATAL_FAILURE(waitTop("CartPage"));
    const std::vector<std::pair<std::string, std::function<void()>>> waysBack{
        {"close icon", [&] { click("backButton"); }},
        {"continueSelling", [&] { click("continueSellingButton"); }},
        {"Escape", [&] { key(GDK_KEY_Escape); }},
    };
    // Each pass starts from the cart page the one before came back to, so a busy mark left on
    // would show up here.
    for (const auto& [way, goBack] : waysBack) {
        SCOPED_TRACE(way);
        click("cartCloseButton");
        ASSERT_NO_FATAL_FAILURE(waitTop("ClosingBalanceScreen"));
        goBack();
        ASSERT_NO_FATAL_FAILURE(waitTop("CartPage"));
        EXPECT_FALSE(named("cartBusy").get_visible());
    }
    click("cartCloseButton");
    ASSERT_NO_FATAL_FAILURE(waitTop("ClosingBalanceScreen"));
    click("keepSessionOpenButton");
    ASSERT_NO_FATAL_FAILURE(waitTop("ShopSelection"));
    EXPECT_EQ(navigator().depth(), 1U);
    // Covers the three trips back as well as keeping the session open: none of them posted a
    // close.
    EXPECT_TRUE(posts(kClosePath).empty());
}

TEST_F(CashControlScreenTest, FailedCloseRequestsLeaveTheScreensAsTheyWere) {
    ASSERT_NO_FATAL_FAILURE(showDashBoard(startCountedSession("500"), 1280, 720));
    ASSERT_NO_FATAL_FAILURE(waitTop("DashBoard"));

    // No close data: the busy mark goes and nothing opens.
    office->setFault("getCashClose:drop,times=1");
    click("closeButton");
    ASSERT_TRUE(runUntil([&] { return !named("dashBoardBusy").get_visible(); }));
    // A hidden busy mark could also mean that nothing had started, so the request itself is
    // awaited too. It is no POST, hence requestsTo and not posts().
    ASSERT_TRUE(runUntil([&] { return requestsTo("/tessaro/pos/1/cashClose") == 1; }));
    flushMainLoop();
    EXPECT_EQ(topName(), "DashBoard");

    // The fault was limited to one request, so the same button now gets its data.
    click("closeButton");
    ASSERT_NO_FATAL_FAILURE(waitTop("ClosingBalanceScreen"));
    type("countedField", "490");
    for (const char* fault : {"setCashClose:refuse", "setCashClose:drop"}) {
        SCOPED_TRACE(fault);
        // Without this the refusal from the first pass would still be there when the second
        // expects no text.
        snacks().removeCurrentSnackBar();
        office->setFault(fault);
        const auto before = posts(kClosePath).size();
        click("closeSessionButton");
        // Relies on the dialog being up once click() has flushed the loop; named() would throw
        // otherwise.
        click("dialogYes");
        ASSERT_TRUE(runUntil([&] {
            return posts(kClosePath).size() == before + 1 && topName() == "ClosingBalanceScreen";
        }));
        flushMainLoop();
        // A refusal shows the server's message, while a dropped reply shows none.
        EXPECT_EQ(snacks().currentText(),
                  std::string(fault) == "setCashClose:refuse" ? "Injected refusal" : "");
        EXPECT_EQ(text("countedField"), "490");
    }
}

}  // namespace
}  // namespace pos::test
