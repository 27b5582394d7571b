/*
 * Runs the start-up, login and category state objects against a back-office process started by the
 * fixture and checks what they publish, store and send. The splash bloc sends its request by
 * itself once built, so those tests attach a listener and wait until a number of values has
 * arrived. The login bloc is driven through one awaited call, whose result is empty when the press
 * was ignored. Faults are chosen with command-line arguments when the office starts. The category
 * provider needs no office: it loads from the database on construction, and again on request.
 */
#include <gtest/gtest.h>

#include "flow_fixture.h"
#include "flows/login/login_bloc.h"
#include "flows/splash/splash_bloc.h"
#include "helper/base64.h"
#include "providers/category_provider.h"
#include "providers/country_notifier.h"

namespace pos {
namespace {

using test::BackofficeProcess;
using test::FlowTest;

using SplashTest = FlowTest;

// No load call appears here: building the bloc is enough to start the request. The listener is
// attached before the loop runs and still has to see LOADING as the first value, so the
// construction and the listen call must stay together.
TEST_F(SplashTest, StoresCountriesAndOrderSettingsBeforeRouting) {
    startOffice();
    std::vector<Response<SplashResponse>> received;
    SplashBloc bloc(services());
    bloc.stream().listen([&](const auto& value) { received.push_back(value); });
    runUntil([&] { return received.size() == 2; }, "the start-up data");
    EXPECT_EQ(received[0].status, Status::LOADING);
    EXPECT_EQ(received[1].status, Status::COMPLETED);
    // Storing is checked after settling, so the test does not depend on whether the database
    // writes end before COMPLETED is published.
    settle();
    EXPECT_FALSE(syncWait(db.getCountries()).empty());
    EXPECT_EQ(offsets("/tessaro/pos/splashdata").size(), 1u);

    // Reads the stored countries back through the notifier, which must report as many as the table
    // holds.
    CountryNotifier countries(db);
    syncWait(countries.fetchCountryFromDb());
    EXPECT_EQ(countries.countries().size(), syncWait(db.getCountries()).size());
}

// An error status and an empty reply end alike: LOADING, then one ERROR with the general text. The
// database is checked once at the end, which covers both faults and the refusal below.
TEST_F(SplashTest, FailuresShowTheirMessageAndStoreNothing) {
    for (const char* fault : {"splashData:status=503", "splashData:empty"}) {
        SCOPED_TRACE(fault);
        startOffice({"--fault", fault});
        std::vector<Response<SplashResponse>> received;
        SplashBloc bloc(services());
        bloc.stream().listen([&](const auto& value) { received.push_back(value); });
        runUntil([&] { return received.size() == 2; }, "the failure");
        EXPECT_EQ(received[1].status, Status::ERROR);
        EXPECT_EQ(received[1].message, "Something went wrong, Please try again later.");
    }
    // A refusal without a message shows an empty one.
    std::vector<Response<SplashResponse>> received;
    // The office still runs with the last fault of the loop, so this bloc's own request fails too
    // and cannot fill the table behind the refusal.
    SplashBloc bloc(services());
    bloc.stream().listen([&](const auto& value) { received.push_back(value); });
    SplashResponse refused;
    refused.success = false;
    // One country is put into the refused reply, so that an empty table at the end shows that the
    // content of a refusal is dropped.
    refused.countries = std::vector<Country>(1);
    bloc.handleResponse(refused);
    EXPECT_EQ(received.back().status, Status::ERROR);
    EXPECT_EQ(received.back().message, "");
    // Three values: the refusal handed in directly, plus LOADING and the failure of the request
    // the bloc sent itself.
    runUntil([&] { return received.size() == 3; }, "the flow's own request");
    settle();
    EXPECT_TRUE(syncWait(db.getCountries()).empty());
}

// A login key too long for the server's headers fails every start the same way: the splash
// offers to log in again instead of only retrying.
TEST_F(SplashTest, FailuresTheLoginKeyMayCauseAreToldApart) {
    // A dropped connection counts as suspect like the three 4xx statuses. A 503 or an unreadable
    // body does not point at the key, so logging in again is not offered for them.
    const std::pair<const char*, bool> cases[] = {
        {"splashData:status=431", true},  {"splashData:status=400", true},
        {"splashData:status=401", true},  {"splashData:drop", true},
        {"splashData:status=503", false}, {"splashData:malformed", false},
    };
    for (const auto& [fault, suspect] : cases) {
        SCOPED_TRACE(fault);
        startOffice({"--fault", fault});
        std::vector<Response<SplashResponse>> received;
        SplashBloc bloc(services());
        bloc.stream().listen([&](const auto& value) { received.push_back(value); });
        runUntil([&] { return received.size() == 2; }, "the failure");
        EXPECT_EQ(bloc.failureMayBeTheLoginKey(), suspect);
    }
    // The flag is set first, so that reading false afterwards proves that forgetLogin cleared it.
    // The stored key must go as well, since a start would send it again.
    syncWait(prefs.setIsLoggedIn());
    SplashBloc bloc(services());
    syncWait(bloc.forgetLogin());
    EXPECT_FALSE(syncWait(prefs.isLoggedIn()));
    EXPECT_EQ(syncWait(prefs.getLoginKey()), "");
}

using LoginTest = FlowTest;

// Nothing is trimmed: the spaces around the name stay in the key. The quote in the password is
// escaped as JSON before the encoding, otherwise it would end the string early.
TEST_F(LoginTest, TheLoginKeyIsBase64OfTheCredentialsAsTyped) {
    EXPECT_EQ(LoginBloc::loginKey(" ann ", "pw\"1"),
              base64Encode(R"({"login":" ann ","pwd":"pw\"1"})"));
    // The fixture's own key helper must build the same text, because other tests compare the sent
    // header with it.
    EXPECT_EQ(LoginBloc::loginKey("cashier", "cashier"), BackofficeProcess::loginKey());
}

// Logging out first makes sure that the logged-in flag read below comes from this login.
TEST_F(LoginTest, ASuccessfulLoginSendsTheNewKeyAndRemembersTheCashier) {
    startOffice();
    syncWait(prefs.logout());
    LoginBloc bloc(services());
    auto outcome = syncWait(bloc.handleLoginButtonClick("cashier", "cashier"));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->loggedIn);
    EXPECT_TRUE(syncWait(prefs.isLoggedIn()));
    auto requests = office->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("Login"), BackofficeProcess::loginKey());
}

// The two cases differ in the message: a wrong password is answered with one, while a dropped
// connection leaves it empty and the caller has to supply its own text. Both must clear the busy
// flag, or the next press would be ignored.
TEST_F(LoginTest, RefusalsAndFailuresLeaveTheCashierLoggedOut) {
    struct Case {
        const char* fault;
        const char* password;
        bool hasMessage;
    };
    const Case cases[] = {{nullptr, "wrong", true}, {"loginPage:drop", "cashier", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        // A null fault starts an office that answers normally, so the refusal comes from the
        // password alone.
        startOffice(c.fault ? std::vector<std::string>{"--fault", c.fault}
                            : std::vector<std::string>{});
        LoginBloc bloc(services());
        auto outcome = syncWait(bloc.handleLoginButtonClick("cashier", c.password));
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->loggedIn);
        EXPECT_EQ(outcome->message.has_value(), c.hasMessage);
        EXPECT_FALSE(bloc.isBusy());
        EXPECT_FALSE(syncWait(prefs.isLoggedIn()));
        // The key stays stored whatever the reply.
        EXPECT_EQ(syncWait(prefs.getLoginKey()), LoginBloc::loginKey("cashier", c.password));
    }
}

TEST_F(LoginTest, AnEmptyFieldOrASecondPressSendsNothing) {
    startOffice();
    LoginBloc bloc(services());
    EXPECT_FALSE(syncWait(bloc.handleLoginButtonClick("cashier", "")));
    EXPECT_FALSE(syncWait(bloc.handleLoginButtonClick("", "cashier")));
    EXPECT_TRUE(office->requests().empty());

    // The first press is kept without awaiting it. The busy flag must be set by the time the call
    // returns, because it is what turns the second press away with an empty result.
    auto first = bloc.handleLoginButtonClick("cashier", "cashier");
    EXPECT_TRUE(bloc.isBusy());
    EXPECT_FALSE(syncWait(bloc.handleLoginButtonClick("cashier", "cashier")));
    EXPECT_TRUE(syncWait(std::move(first))->loggedIn);
    EXPECT_EQ(office->requests().size(), 1u);
}

// A login key too long for a server's headers would be stored and break every later start.
TEST_F(LoginTest, AFieldOver256CharactersIsRefusedWithNothingStoredOrSent) {
    startOffice();
    const std::string keyBefore = syncWait(prefs.getLoginKey());
    LoginBloc bloc(services());
    const std::string longest(256, 'a');
    // 257 characters of two bytes each.
    std::string tooLong;
    for (int i = 0; i < 257; ++i) {
        tooLong += "\u00e9";
    }
    // Each field is tried alone beyond the limit while the other is short, so a check of just one
    // of them would fail here.
    for (const auto& [user, password] :
         {std::pair{tooLong, std::string("cashier")}, std::pair{std::string("cashier"), tooLong}}) {
        auto outcome = syncWait(bloc.handleLoginButtonClick(user, password));
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->loggedIn);
        EXPECT_EQ(outcome->message, LoginBloc::kInputTooLong);
    }
    EXPECT_TRUE(office->requests().empty());
    EXPECT_EQ(syncWait(prefs.getLoginKey()), keyBefore) << "nothing stored";
    // The longest allowed input has to reach the office. These are not the demo cashier's
    // credentials, so the test looks at the message and the request count and not at a successful
    // login.
    auto outcome = syncWait(bloc.handleLoginButtonClick(longest, longest));
    ASSERT_TRUE(outcome);
    EXPECT_NE(outcome->message, LoginBloc::kInputTooLong) << "256 characters are allowed";
    EXPECT_EQ(office->requests().size(), 1u);
}

struct CategoryProviderTest : FlowTest {};

TEST_F(CategoryProviderTest, AllProductsComesFirstAndEmptyStoresLeaveEmptyPriceLists) {
    CategoryProvider provider(db);
    int notified = 0;
    provider.signalChanged().connect([&] { ++notified; });
    // The constructor starts two loads, and each one signals even when its table is empty.
    runUntil([&] { return notified == 2; }, "both loads");
    ASSERT_EQ(provider.categories().size(), 1u);
    EXPECT_EQ(provider.categories()[0].id, -1);
    EXPECT_EQ(provider.categories()[0].name, "All Products");
    EXPECT_TRUE(provider.priceLists().empty());
    // Without price lists there is no selected item, so callers must expect a null pointer.
    EXPECT_EQ(provider.getSelectedPriceListItem(), nullptr);
}

TEST_F(CategoryProviderTest, StoredListsFollowAndTheSelectionMovesByItem) {
    std::vector<Category> stored(2);
    stored[0].id = 4;
    stored[1].id = 9;
    issue(db.insertCategories(stored));
    std::vector<PriceListItem> lists(2);
    lists[0].id = 1;
    lists[0].name = "Public";
    lists[1].id = 2;
    lists[1].name = "Wholesale";
    issue(db.insertPriceList(lists));

    CategoryProvider provider(db);
    // The constructor has already started a load. The size stays 1 + 2 = 3, the fixed first entry
    // and the two stored categories, because a load replaces the list and does not append to it.
    syncWait(provider.fetchDataFromDb());  // a second load does not repeat the list
    settle();
    ASSERT_EQ(provider.categories().size(), 3u);
    EXPECT_EQ(provider.categories()[1].id, 4);
    EXPECT_EQ(provider.categories()[2].id, 9);

    ASSERT_EQ(provider.priceLists().size(), 2u);
    // The first stored price list is selected until another is chosen.
    EXPECT_EQ(provider.getSelectedPriceListItem()->name, "Public");
    // A copy is handed in, so the item is found by its content and not by its address.
    PriceListItem wholesale = provider.priceLists()[1];
    provider.setSelectedPriceItem(wholesale);
    EXPECT_EQ(provider.getSelectedPriceListItem()->name, "Wholesale");
    // A default item matches none of the lists, and the selection stays at position 1.
    provider.setSelectedPriceItem(PriceListItem{});
    EXPECT_EQ(provider.selectedPriceListPosition(), 1u);
    provider.setSelected(2);
    EXPECT_EQ(provider.selected(), 2u);
}

}  // namespace
}  // namespace pos
