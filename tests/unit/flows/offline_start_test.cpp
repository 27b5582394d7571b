#include "flows/splash/offline_start.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <vector>

#include "flow_fixture.h"
#include "flows/splash/offline_mode.h"
#include "flows/splash/splash_bloc.h"
#include "helper/session_currency.h"
#include "models/product/product.h"
#include "networking/api_error.h"
#include "networking/http_error.h"
#include "support/test_services.h"

namespace pos {
namespace {

using namespace std::chrono_literals;
using test::BackofficeProcess;

StoredTill readyTill() {
    StoredTill till;
    till.loggedIn = true;
    till.hasLoginKey = true;
    till.shopId = 1;
    till.sessionId = 12;
    till.currencySymbol = "$";
    till.currencyPosition = "before";
    till.hasCatalogue = true;
    return till;
}

TEST(OfflineStartDecision, NeedsACashierASessionWithoutOpeningCountAndACatalogue) {
    using Verdict = OfflineStart::Verdict;
    struct Case {
        const char* what;
        void (*change)(StoredTill&);
        Verdict verdict;
    };
    const Case cases[] = {
        {"everything stored", [](StoredTill&) {}, Verdict::allowed},
        {"a shop without currency entries", [](StoredTill& t) { t.currencySymbol = ""; },
         Verdict::allowed},
        {"logged out", [](StoredTill& t) { t.loggedIn = false; }, Verdict::notLoggedIn},
        {"no login key", [](StoredTill& t) { t.hasLoginKey = false; }, Verdict::notLoggedIn},
        {"opening count due", [](StoredTill& t) { t.openingCountPending = true; },
         Verdict::openingCountPending},
        {"no shop", [](StoredTill& t) { t.shopId = 0; }, Verdict::noSession},
        {"no session", [](StoredTill& t) { t.sessionId = 0; }, Verdict::noSession},
        {"currency never stored", [](StoredTill& t) { t.currencySymbol.reset(); },
         Verdict::noSession},
        {"no catalogue", [](StoredTill& t) { t.hasCatalogue = false; }, Verdict::noCatalogue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoredTill till = readyTill();
        c.change(till);
        EXPECT_EQ(OfflineStart::decide(till), c.verdict);
    }
}

TEST(OfflineStartDecision, OnlyABackOfficeOutOfReachOffersOffline) {
    struct Case {
        const char* what;
        std::exception_ptr failure;
        bool outOfReach;
    };
    const auto http = [](HttpError::Kind kind) {
        return std::make_exception_ptr(HttpError(kind, "x"));
    };
    const auto api = [](ApiError::Kind kind, unsigned status) {
        return std::make_exception_ptr(ApiError(kind, status, "x"));
    };
    const Case cases[] = {
        {"refused connection", http(HttpError::Kind::NoConnection), true},
        {"time-out", http(HttpError::Kind::Timeout), true},
        {"dropped", http(HttpError::Kind::Dropped), true},
        {"server error", api(ApiError::Kind::Status, 503), true},
        {"certificate refused", http(HttpError::Kind::Tls), false},
        {"bad URL", http(HttpError::Kind::InvalidRequest), false},
        {"reply over the limit", http(HttpError::Kind::TooLarge), false},
        {"bad credential", api(ApiError::Kind::Status, 401), false},
        {"unreadable reply", api(ApiError::Kind::BadRecord, 0), false},
        {"something else", std::make_exception_ptr(std::runtime_error("x")), false},
        {"no failure", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OfflineStart::backOfficeOutOfReach(c.failure), c.outOfReach);
    }
}

struct OfflineStartTest : test::FlowTest {
    FlowServices servicesAt(const Settings& settings) {
        MySharedPref keys = prefs;
        CustomDio dio(
            settings, [keys] { return keys.getLoginKey(); }, transport);
        return {dio, prefs, db, clock};
    }

    // A cashier who chose shop 1 ($ before the amount) and downloaded its catalogue.
    void storeSession() {
        syncWait(prefs.setLoginKey(BackofficeProcess::loginKey()));
        syncWait(prefs.setIsLoggedIn());
        test::storeShopSession(prefs);
        POSConfig shop;
        shop.id = 1;
        Currency dollar;
        dollar.symbol = "$";
        dollar.position = "before";
        shop.currency = {dollar};
        syncWait(prefs.saveShopNameAndId(shop));
        std::vector<Product> products(1);
        products[0].id = 1001;
        products[0].displayName = "Milk";
        issue(db.insertProducts(products));
    }

    std::optional<StoredTill> offlineAfterFailedStart(const Settings& settings) {
        SplashBloc bloc(servicesAt(settings));
        bool failed = false;
        bloc.stream().listen([&](const auto& value) { failed = value.status == Status::ERROR; });
        runUntil([&] { return failed; }, "the failed start");
        return syncWait(bloc.offlineSession());
    }
};

TEST_F(OfflineStartTest, AStoredSessionCanGoOnWhenTheBackOfficeIsDown) {
    storeSession();
    const auto till = offlineAfterFailedStart(test::unreachableServer());
    ASSERT_TRUE(till);
    EXPECT_EQ(till->shopId, 1);
    EXPECT_EQ(till->sessionId, 12);
    EXPECT_TRUE(till->hasCatalogue);
    OfflineStart::resume(*till);
    EXPECT_EQ(SessionCurrency::amountText("12.50"), "$12.50");
    SessionCurrency::set("", "");

    // Each missing piece alone keeps the till from selling offline.
    syncWait(prefs.setAppOpened(true));
    EXPECT_FALSE(offlineAfterFailedStart(test::unreachableServer())) << "opening count due";
    syncWait(prefs.setAppOpened(false));
    syncWait(db.deleteProduct());
    EXPECT_FALSE(offlineAfterFailedStart(test::unreachableServer())) << "no catalogue";
}

TEST_F(OfflineStartTest, ABackOfficeThatAnswersOffersNoOfflineStart) {
    storeSession();
    // A refusal is an answer: retrying or logging in again is what helps.
    startOffice({"--fault", "splashData:status=401"});
    Settings settings;
    settings.serverBaseUrl = office->url();
    settings.apiCredential = BackofficeProcess::kApiCredential;
    EXPECT_FALSE(offlineAfterFailedStart(settings));
    // A back office in trouble counts as out of reach.
    office->clearFaults();
    office->setFault("splashData:status=503");
    EXPECT_TRUE(offlineAfterFailedStart(settings));
}

TEST_F(OfflineStartTest, OfflineModeAsksAgainWithGrowingPausesUntilTheBackOfficeAnswers) {
    startOffice({"--fault", "splashData:status=503"});
    Settings settings;
    settings.serverBaseUrl = office->url();
    settings.apiCredential = BackofficeProcess::kApiCredential;
    sigc::signal<void(bool)> connection;
    OfflineMode mode(servicesAt(settings), connection, {.first = 5s, .longest = 20s});
    int back = 0;
    mode.signalBack().connect([&] { ++back; });
    const auto asked = [&] { return offsets("/tessaro/pos/splashdata").size(); };

    mode.enter();
    EXPECT_TRUE(mode.offline());
    clock.advance(4s);
    settle();
    EXPECT_EQ(asked(), 0u) << "not before the first pause";
    clock.advance(1s);
    runUntil([&] { return mode.nextPause() == 10s; }, "the first question");
    EXPECT_EQ(asked(), 1u);
    clock.advance(10s);
    runUntil([&] { return mode.nextPause() == 20s; }, "the second question");
    clock.advance(20s);
    runUntil([&] { return asked() == 3u; }, "the third question");
    settle();
    EXPECT_EQ(mode.nextPause(), 20s) << "the pause stops growing at the longest";
    EXPECT_TRUE(mode.offline());

    // The network coming back asks at once; the answer ends offline mode.
    office->clearFaults();
    connection.emit(true);
    runUntil([&] { return !mode.offline(); }, "the back office's answer");
    EXPECT_EQ(back, 1);
    settle();
    EXPECT_FALSE(syncWait(db.getCountries()).empty()) << "the start-up data is stored";
    clock.advance(60s);
    settle();
    EXPECT_EQ(asked(), 4u) << "no more questions once back";
}

}  // namespace
}  // namespace pos
