/*
 * Checks the way from the shop list to a running session, using the office's request log to prove
 * order as well as content. ShopSelectionBloc fetches the shops, and SessionDay then starts the
 * day flow for one of them. The start waits for the session, the cash-open data and the first
 * category page; payment methods, price lists and the further pages run beside it. The last test
 * covers the currency set for the session, which is shared by the whole process.
 */
#include "flows/shopSelectionDashboard/shop_selection_bloc.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "flow_fixture.h"
#include "helper/session_currency.h"
#include "session_day.h"

namespace pos {
namespace {

using test::FlowTest;

constexpr const char* kSession = "/tessaro/pos/session";
constexpr const char* kPayments = "/tessaro/pos/payment/method";
constexpr const char* kPriceLists = "/tessaro/pos/pricelists";
// This path carries the id 1, so it matches just the first shop, whose configuration and shop id
// both read 1 below.
constexpr const char* kCashOpen = "/tessaro/pos/1/cashOpen";
constexpr const char* kCategories = "/tessaro/pos/categories";

// Adds to the flow fixture a list of published values and a lookup in the request log. The
// listeners write into the fixture's member and not into a local, because they stay attached after
// shops() has returned.
struct ShopSelectionTest : FlowTest {
    // The shop list of the demo cashier, first shop Main Street Store.
    LoginResponse shops(ShopSelectionBloc& bloc) {
        bloc.stream().listen([this](const auto& value) { received.push_back(value); });
        syncWait(bloc.callTheAPI());
        EXPECT_EQ(received.back().status, Status::COMPLETED);
        return received.back().data.value_or(LoginResponse{});
    }
    // Gives the position of the first matching request, so two results can be compared to prove
    // order. The default offset "-" accepts any page. When nothing matches, the test is marked as
    // failed but goes on, with a position behind all recorded requests.
    std::size_t indexOf(const std::string& path, const std::string& offset = "-") {
        auto all = office->requests();
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i].path == path && (offset == "-" || all[i].queryValue("offset") == offset)) {
                return i;
            }
        }
        ADD_FAILURE() << path << " was not requested";
        return all.size();
    }
    // Grows across blocs within a test, so tests that count its values clear it before the next
    // bloc.
    std::vector<Response<LoginResponse>> received;
};

TEST_F(ShopSelectionTest, ShopListIsPublishedAndTheAgentStored) {
    startOffice();
    ShopSelectionBloc bloc(services());
    LoginResponse reply = shops(bloc);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].status, Status::LOADING);
    EXPECT_EQ(received[0].message, "loading");
    ASSERT_TRUE(reply.posConfig);
    EXPECT_EQ(reply.posConfig->size(), 2u);
    EXPECT_EQ(syncWait(prefs.getsAgentName()), "Casey Cashier");
}

// An error status, a dropped connection and an unreadable body end in the same text, so the
// cashier is not told which one happened.
TEST_F(ShopSelectionTest, AFailedOrRefusedShopListShowsTheGeneralMessage) {
    for (const char* fault : {"shopData:status=500", "shopData:drop", "shopData:malformed"}) {
        SCOPED_TRACE(fault);
        startOffice({"--fault", fault});
        received.clear();
        ShopSelectionBloc bloc(services());
        bloc.stream().listen([this](const auto& value) { received.push_back(value); });
        syncWait(bloc.callTheAPI());
        ASSERT_EQ(received.size(), 2u);
        EXPECT_EQ(received[1].status, Status::ERROR);
        EXPECT_EQ(received[1].message, "Something went wrong, Please try again later.");
    }
    // A refusal reads the same: the key no longer names a cashier.
    startOffice();
    // The office was restarted without a fault just before, so the error comes from this key
    // alone.
    syncWait(prefs.setLoginKey(test::BackofficeProcess::loginKey("cashier", "wrong")));
    received.clear();
    ShopSelectionBloc bloc(services());
    bloc.stream().listen([this](const auto& value) { received.push_back(value); });
    syncWait(bloc.callTheAPI());
    EXPECT_EQ(received.back().status, Status::ERROR);
    EXPECT_EQ(received.back().message, "Something went wrong, Please try again later.");
}

TEST_F(ShopSelectionTest, SessionStartWaitsForSessionCashOpenAndFirstCategoryPageOnly) {
    // 45 categories; payment methods and price lists answer late: the start must not wait.
    startOffice({"--categories", "45", "--fault", "payments:delay=20000", "--fault",
                 "getPriceListData:delay=20000"});
    ShopSelectionBloc bloc(services());
    test::SessionDay day(services());
    auto& categories = day.categories;
    // The shop is copied, because the reply returned by shops() is gone at the end of this
    // statement.
    POSConfig shop = shops(bloc).posConfig->front();

    // The start is held without awaiting it, so that a second one can be tried while it is
    // pending. That one must return busy at once and send nothing, which the single session
    // request below confirms.
    auto start = day.start(shop);
    EXPECT_TRUE(day.flow.isStarting());
    EXPECT_EQ(syncWait(day.start(shop)), DayFlow::Start::busy);  // never doubled
    EXPECT_EQ(syncWait(std::move(start)), DayFlow::Start::started);
    EXPECT_FALSE(day.flow.isStarting());

    // Session first and alone; the issued steps follow it; categories after the cash-open data.
    const std::size_t session = indexOf(kSession);
    EXPECT_EQ(offsets(kSession).size(), 1u);
    // The payment and price list requests may come in either order, so each is compared with the
    // session request and not with the other.
    EXPECT_LT(session, indexOf(kPayments));
    EXPECT_LT(session, indexOf(kPriceLists));
    EXPECT_LT(indexOf(kCashOpen), indexOf(kCategories, "0"));
    EXPECT_TRUE(syncWait(db.getPaymentMethods()).empty());  // still on its way

    EXPECT_EQ(SessionCurrency::symbol(), "$");
    EXPECT_EQ(SessionCurrency::position(), "before");
    // The cash-open data must be there once the start has returned, because it is one of the
    // awaited steps.
    ASSERT_TRUE(day.flow.cashOpen());
    EXPECT_TRUE(syncWait(prefs.getAppOpened()));
    EXPECT_EQ(syncWait(prefs.getConfigId()), 1);
    EXPECT_EQ(syncWait(prefs.getShopId()), 1);
    EXPECT_NE(syncWait(prefs.getSessionId()), 0);
    EXPECT_FALSE(syncWait(db.getUsers()).empty());

    // The remaining category pages arrive in the background; the empty page at 60 ends them.
    runUntil([&] { return offsets(kCategories).size() == 4; }, "category pages");
    settle();
    // Pages hold 20 entries. The page at 40 brings just 5 of the 45, yet the page at 60 is still
    // requested: a short page does not end the loading.
    EXPECT_EQ(offsets(kCategories), (std::vector<std::string>{"0", "20", "40", "60"}));
    // The provider lists one entry more than the table, 45 + 1 = 46, because it puts its own entry
    // first.
    EXPECT_EQ(syncWait(db.getCategories()).size(), 45u);
    // A first run: the list read when the shop was chosen was empty; the drawer gets every
    // category once the last page is in, without a restart.
    runUntil([&] { return categories.categories().size() == 46; }, "the drawer's categories");

    // Cut the late replies short: the issued steps fail alone, nothing else notices.
    office->stop();
    // At least two: the delayed payment methods and price lists. Their failures are counted by the
    // fixture and must not reach the start, which has long returned.
    runUntil([&] { return issuedFailures >= 2; }, "the late steps to fail");
}

TEST_F(ShopSelectionTest, PriceListsReachTheCategoryProviderWhenTheyArrive) {
    startOffice();
    ShopSelectionBloc bloc(services());
    test::SessionDay day(services());
    auto& categories = day.categories;
    int notified = 0;
    // Connected before the start, so that no signal is missed. How many arrive is left open; one
    // is enough.
    categories.signalChanged().connect([&] { ++notified; });
    ASSERT_EQ(syncWait(day.start(shops(bloc).posConfig->front())), DayFlow::Start::started);
    runUntil([&] { return categories.priceLists().size() == 3; }, "the price lists");
    EXPECT_GE(notified, 1);
    runUntil([&] { return !syncWait(db.getPaymentMethods()).empty(); }, "payment methods");
    // The further pages load after the start has returned, so the test waits for them before its
    // objects go out of scope.
    runUntil([&] { return offsets(kCategories).size() == 3; }, "the category pages");
}

// Shows how far a start gets. When the session fails, nothing follows it. When the cash-open data
// fails, payment methods and price lists have already been requested, but no category page is.
TEST_F(ShopSelectionTest, AFailedWaitedStepEndsTheStartThere) {
    struct Case {
        const char* fault;
        std::vector<std::string> requested;  // the start's requests, in order
    };
    const Case cases[] = {
        {"shopSession:status=500", {kSession}},
        {"getCashOpen:status=500", {kSession, kPayments, kPriceLists, kCashOpen}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        startOffice();
        ShopSelectionBloc bloc(services());
        test::SessionDay day(services());
        POSConfig shop = shops(bloc).posConfig->front();
        // Set after the shop list has loaded, so the fault meets the start alone.
        office->setFault(c.fault);
        EXPECT_EQ(syncWait(day.start(shop)), DayFlow::Start::failed);
        EXPECT_FALSE(day.flow.isStarting());
        // One path more than expected, because the log also holds the shop list: 2 for the first
        // case, 5 for the second.
        runUntil([&] { return paths().size() > c.requested.size(); }, "the issued requests");
        // Gives a request that should not be sent the time to show up in the log.
        settle();
        auto requested = paths();
        requested.erase(requested.begin());  // the shop list
        // Both lists are sorted, since requests issued side by side can arrive in either order.
        // The comparison is about which were sent.
        std::sort(requested.begin(), requested.end());
        auto expected = c.requested;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(requested, expected);
        // The shop's name and id were stored before the first waited step.
        EXPECT_EQ(syncWait(prefs.getShopId()), 1);
        received.clear();
    }
}

// Only the exact word "before" puts the symbol in front. Another spelling, such as "Before", puts
// it behind the amount, and an empty symbol leaves the amount as it is.
TEST(SessionCurrency, AmountsCarryTheSymbolOnTheSideTheShopSays) {
    struct Case {
        const char* symbol;
        const char* position;
        const char* shown;
    };
    const Case cases[] = {
        {"$", "before", "$12.50"},
        {"€", "after", "12.50€"},
        {"$", "Before", "12.50$"},
        {"", "", "12.50"},
    };
    for (const auto& c : cases) {
        SessionCurrency::set(c.symbol, c.position);
        EXPECT_EQ(SessionCurrency::amountText("12.50"), c.shown) << c.position;
    }
    // The currency outlives the test, so it is emptied again for the tests that run after this
    // one.
    SessionCurrency::set("", "");
}

}  // namespace
}  // namespace pos
