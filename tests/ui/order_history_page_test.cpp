#include <gtest/gtest.h>

#include <tuple>

#include "async/sync_wait.h"
#include "engine/navigator.h"
#include "main_loop_until.h"
#include "order_history_fixture.h"
#include "screens/invoice/invoice_print_page.h"
#include "screens/orders/order_detail.h"
#include "storage/database/sqlite_connection.h"
#include "widget_lookup.h"

namespace pos::test {
namespace {

using std::chrono::year_month_day;

constexpr int kWideWidth = 1280;
constexpr int kWideHeight = 720;
constexpr int kNarrowWidth = 500;
constexpr int kNarrowHeight = 900;

bool selected(Gtk::Widget& tab) {
    return tab.get_style_context()->has_class("pos-history-tab-selected");
}

struct OrderHistoryPageTest : OrderHistoryTest {
    // Two orders the back office took and two it did not, a day apart from 2024-03-01.
    void storeFour() {
        store("kvel 1-0001", {2024, 3, 1, 9, 0, 0}, "sync");
        store("kvel 1-0002", {2024, 3, 2, 15, 4, 5}, "unsync");
        store("kvel 1-0003", {2024, 3, 3, 9, 0, 0}, "sync");
        store("kvel 1-0004", {2024, 3, 4, 3, 4, 5}, "unsync");
    }

    Gtk::Calendar& calendar(const char* name) { return *findAs<Gtk::Calendar>(*window, name); }

    void pickDays(year_month_day first, year_month_day last) {
        click("dateRangePicker");
        ASSERT_TRUE(runUntil([&] { return shown("dateRangeDialog"); }));
        for (auto [name, day] :
             {std::pair{"rangeFirstDay", first}, std::pair{"rangeLastDay", last}}) {
            calendar(name).select_month(unsigned(day.month()) - 1, int(day.year()));
            calendar(name).select_day(unsigned(day.day()));
        }
        flushMainLoop();
    }
};

// The online tab lists what the back office took, the offline tab the rest with the crossed-out
// wireless icon and a "syncOrder" button; switching tabs selects the first order of the new tab.
TEST_F(OrderHistoryPageTest, TabsSplitOrdersByStateAndSwitchingSelectsTheFirst) {
    storeFour();
    open(kWideWidth, kWideHeight);

    EXPECT_TRUE(selected(named("onlineTab")));
    EXPECT_FALSE(selected(named("offlineTab")));
    EXPECT_EQ(cardNames(), (std::vector<std::string>{"kvel 1-0001", "kvel 1-0003"}));
    auto* first = page().list().cardAt(0);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->showsUnsent());
    EXPECT_EQ(first->dateText(), "Date - 3/1/2024 9:00:00 AM");
    ASSERT_TRUE(detailShows("kvel 1-0001"));
    EXPECT_FALSE(shown("syncOrderButton"));
    EXPECT_EQ(labelOf("detailCustomer"), "Jane Roe");

    page().list().cardAt(1)->clicked();
    EXPECT_EQ(orders().selectedIndex(), 1u);
    ASSERT_TRUE(detailShows("kvel 1-0003"));
    EXPECT_TRUE(shown("printButton"));

    click("offlineTab");
    EXPECT_TRUE(selected(named("offlineTab")));
    EXPECT_FALSE(selected(named("onlineTab")));
    EXPECT_EQ(orders().selectedIndex(), 0u);
    EXPECT_EQ(cardNames(), (std::vector<std::string>{"kvel 1-0002", "kvel 1-0004"}));
    EXPECT_TRUE(page().list().cardAt(0)->showsUnsent());
    EXPECT_EQ(page().list().cardAt(1)->dateText(), "Date - 3/4/2024 3:04:05 AM");
    ASSERT_TRUE(detailShows("kvel 1-0002"));
    EXPECT_TRUE(shown("syncOrderButton"));
    EXPECT_EQ(labelOf("detailDate"), "2024-03-02 15:04:05");

    // Down moves the selection with the keyboard alone.
    page().list().cardAt(0)->grab_focus();
    pressKey(*window, GDK_KEY_Down);
    settle();
    EXPECT_EQ(orders().selectedIndex(), 1u);
    ASSERT_TRUE(detailShows("kvel 1-0004"));
}

// 2024-03-01..05 takes in the 5th at 18:00 and leaves out 29 February at 23:59; the bar shows
// the range with a clear icon, and clearing brings every order back.
TEST_F(OrderHistoryPageTest, ARangeOfDaysIncludesItsLastDayWholeAndClearingShowsAll) {
    store("kvel 1-0001", {2024, 2, 29, 23, 59, 0}, "sync");
    store("kvel 1-0002", {2024, 3, 1, 0, 0, 0}, "sync");
    store("kvel 1-0003", {2024, 3, 5, 18, 0, 0}, "sync");
    store("kvel 1-0004", {2024, 3, 6, 8, 0, 0}, "sync");
    open(kNarrowWidth, kNarrowHeight);
    EXPECT_EQ(labelOf("dateRangeText"), "Select Date Range");
    EXPECT_FALSE(shown("clearDateRange"));

    // Cancel changes nothing.
    pickDays(std::chrono::year(2024) / 3 / 1, std::chrono::year(2024) / 3 / 5);
    click("rangeCancel");
    EXPECT_TRUE(runUntil([&] { return !shown("dateRangeDialog"); }));
    EXPECT_EQ(cardNames().size(), 4u);

    // A first day after the last cannot be saved.
    pickDays(std::chrono::year(2024) / 3 / 5, std::chrono::year(2024) / 3 / 1);
    EXPECT_FALSE(named("rangeSave").get_sensitive());
    pickDays(std::chrono::year(2024) / 3 / 1, std::chrono::year(2024) / 3 / 5);
    EXPECT_TRUE(named("rangeSave").get_sensitive());
    click("rangeSave");
    ASSERT_TRUE(runUntil([&] { return orders().allOrders().size() == 2u; }));
    EXPECT_EQ(cardNames(), (std::vector<std::string>{"kvel 1-0002", "kvel 1-0003"}));
    EXPECT_EQ(labelOf("dateRangeText"), "2024-03-01-2024-03-05");
    EXPECT_TRUE(shown("clearDateRange"));

    // A reload after a sale keeps to the range the bar shows.
    syncWait(orders().fetchOrderFromDatabase());
    EXPECT_EQ(cardNames(), (std::vector<std::string>{"kvel 1-0002", "kvel 1-0003"}));

    click("clearDateRange");
    ASSERT_TRUE(runUntil([&] { return orders().allOrders().size() == 4u; }));
    EXPECT_EQ(labelOf("dateRangeText"), "Select Date Range");
    EXPECT_FALSE(shown("clearDateRange"));
    EXPECT_EQ(cardNames().size(), 4u);
}

// The keyboard alone: arrows move the focused calendar's day (across a month end, by a week
// with Up and Down) and Enter saves the range.
TEST_F(OrderHistoryPageTest, ArrowsMoveTheChosenDaysAndEnterSavesTheRange) {
    storeFour();
    open(kWideWidth, kWideHeight);
    pickDays(std::chrono::year(2024) / 3 / 1, std::chrono::year(2024) / 3 / 1);
    named("rangeFirstDay").grab_focus();
    pressKey(*window, GDK_KEY_Left);
    named("rangeLastDay").grab_focus();
    for (const guint key : {GDK_KEY_Down, GDK_KEY_Up, GDK_KEY_Right, GDK_KEY_Right}) {
        pressKey(*window, key);
    }
    guint year = 0, month = 0, day = 0;
    calendar("rangeFirstDay").get_date(year, month, day);
    EXPECT_EQ(std::tuple(year, month + 1, day), std::tuple(2024U, 2U, 29U));
    pressKey(*window, GDK_KEY_Return);
    ASSERT_TRUE(runUntil([&] { return !shown("dateRangeDialog"); }));
    EXPECT_EQ(labelOf("dateRangeText"), "2024-02-29-2024-03-03");
    ASSERT_TRUE(runUntil([&] { return cardNames().size() == 2u; }));
    EXPECT_EQ(cardNames(), (std::vector<std::string>{"kvel 1-0001", "kvel 1-0003"}));
}

// With no order on the tab: the wide layout keeps the list pane bare and shows the animation
// beside it with the print button hidden; the narrow one shows the animation in the list.
TEST_F(OrderHistoryPageTest, AnEmptyTabShowsTheAnimationWhereTheLayoutPutsIt) {
    store("kvel 1-0001", {2024, 3, 1, 9, 0, 0}, "sync");
    open(kWideWidth, kWideHeight);
    EXPECT_TRUE(shown("printButton"));
    click("offlineTab");
    settle();
    EXPECT_TRUE(shown("noOrdersWide"));
    EXPECT_FALSE(shown("noOrders"));
    EXPECT_FALSE(shown("printButton"));
    EXPECT_FALSE(shown("orderDetail"));

    window->resize(kNarrowWidth, kNarrowHeight);
    ASSERT_TRUE(runUntil([&] { return !page().wide() && shown("noOrders"); }));
    EXPECT_FALSE(shown("noOrdersWide"));
    EXPECT_FALSE(shown("printButton"));
}

// In the narrow layout a tap opens the order as a page with its own print button, which opens
// the receipt; back returns to the list.
TEST_F(OrderHistoryPageTest, NarrowTapOpensTheDetailPageAndItsReceipt) {
    storeFour();
    open(kNarrowWidth, kNarrowHeight);
    EXPECT_FALSE(shown("historyDetailPane"));
    page().list().cardAt(1)->clicked();
    OrderDetail* detail = nullptr;
    auto inDetail = [&](const char* name) { return findByName(*detail, name); };
    ASSERT_TRUE(runUntil([&] {
        detail = dynamic_cast<OrderDetail*>(navigator().top());
        return detail && detail->loaded() && inDetail("detailPrintButton")->get_mapped();
    }));
    EXPECT_EQ(dynamic_cast<Gtk::Label*>(inDetail("detailOrderName"))->get_text(), "kvel 1-0003");
    EXPECT_EQ(dynamic_cast<Gtk::Label*>(inDetail("totalAmount"))->get_text(), "10.00");
    EXPECT_TRUE(inDetail("productItem0"));

    dynamic_cast<Gtk::Button*>(inDetail("detailPrintButton"))->clicked();
    ASSERT_TRUE(runUntil([&] { return dynamic_cast<InvoicePrintPage*>(navigator().top()); }));
    navigator().goBack();
    ASSERT_TRUE(runUntil([&] { return dynamic_cast<OrderDetail*>(navigator().top()); }));
    navigator().goBack();
    ASSERT_TRUE(runUntil([&] { return dynamic_cast<DashBoard*>(navigator().top()); }));
}

// Ten thousand stored orders: only the cards in view exist, and the list reaches the last.
TEST_F(OrderHistoryPageTest, TenThousandOrdersBuildOnlyTheCardsInView) {
    store("kvel 1-00000", {2024, 3, 1, 9, 0, 0}, "sync");
    {
        SqliteConnection raw(dir.path() / "databases" / MyDatabase::kFileName);
        raw.exec("BEGIN");
        for (int n = 1; n < 10000; ++n) {
            auto insert = raw.prepare(
                "INSERT INTO orders(name, creation_date, status, content) VALUES (?,?,?,'{}')");
            const std::string name = "kvel 1-" + std::to_string(n);
            insert.bind(1, std::string_view(name));
            insert.bind(2, std::int64_t{1709280000000000} + n);
            insert.bind(3, std::string_view("sync"));
            insert.run();
        }
        raw.exec("COMMIT");
    }
    stored = 10000;
    open(kWideWidth, kWideHeight);
    EXPECT_LT(page().list().liveCards(), 20u);
    auto adjustment = page().list().vadjustment();
    adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
    settle();
    EXPECT_TRUE(page().list().cardAt(9999));
    EXPECT_LT(page().list().liveCards(), 20u);
}

}  // namespace
}  // namespace pos::test
