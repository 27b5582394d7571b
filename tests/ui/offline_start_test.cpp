#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "async/sync_wait.h"
#include "flows/orderHistory/unsent_order_sender.h"
#include "flows/request_messages.h"
#include "flows/splash/offline_mode.h"
#include "main_loop_until.h"
#include "models/product/product.h"
#include "providers/cart_count_notifier.h"
#include "screens/paymentSelection/payment_selection_page.h"
#include "screens/splash/splash_page.h"
#include "screenshot.h"
#include "startup_fixture.h"
#include "support/shop_session.h"
#include "support/test_services.h"
#include "widget_lookup.h"

namespace pos::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kSyncPath = "/tessaro/pos/sync/orders";
// Generous: the machine running the suite may be loaded.
constexpr auto kBound = std::chrono::seconds(30);

struct OfflineStartTest : StartupTest {
    std::unique_ptr<Gtk::Widget> splash() { return std::make_unique<SplashPage>(); }

    void clickButton(const std::string& name) {
        auto* button = dynamic_cast<Gtk::Button*>(waitFor(name));
        ASSERT_TRUE(button) << name;
        button->clicked();
    }

    std::string text(const std::string& key) { return app->localizations().translate(key); }

    std::string connectionState() {
        Gtk::Widget* state = waitFor("connectionState");
        return state ? std::string(state->get_tooltip_text()) : "";
    }

    // The till closes: the window, then its services (which finish their writes).
    void closeTill() {
        window.reset();
        app = nullptr;
        flushMainLoop();
        madeServices.reset();
    }

    int ordersReceived() const {
        int count = 0;
        for (const auto& request : office->requests()) {
            count += request.path == kSyncPath ? 1 : 0;
        }
        return count;
    }
};

// The session, catalogue and payment methods a first session left behind.
TEST_F(OfflineStartTest, ContinueOfflineOpensTheStoredSessionShownOffline) {
    settings = unreachableServer();
    signIn();
    storeShopSession(prefs);
    {
        auto& db = appServices().database();
        std::vector<Product> products(1);
        products[0].id = 1001;
        products[0].displayName = "Milk";
        products[0].unitPrice = "2";
        products[0].priceTaxInclusive = "2";
        issue(db.insertProducts(products));
        issue(db.insertPayments(cashAndCard()));
        db.drain();
    }
    show([this](ScreenContext&) { return splash(); });
    ASSERT_TRUE(waitFor("splashContinueOffline"));
    EXPECT_TRUE(findByName(*navigator().top(), "splashRetry")->is_visible()) << "beside the retry";
    saveScreenshot(*window, "splash_continue_offline");
    clickButton("splashContinueOffline");
    ASSERT_TRUE(waitForTop("DashBoard"));
    EXPECT_EQ(navigator().depth(), 1U) << "the splash is replaced";
    EXPECT_TRUE(app->read<OfflineMode>().offline());
    EXPECT_EQ(connectionState(), text(kBackOfficeOffline));
    EXPECT_TRUE(waitFor("productTile")) << "the stored catalogue";
    saveScreenshot(*window, "dashboard_offline");

    // What only the back office can do says so instead of failing unseen.
    auto& shown = snacks();
    clickButton("syncButton");
    EXPECT_TRUE(
        runUntil([&] { return shown.currentText() == text(kSyncNeedsBackOffice); }, kBound));
    EXPECT_TRUE(waitFor("productTile")) << "the grid keeps its products";
    clickButton("closeButton");
    EXPECT_TRUE(
        runUntil([&] { return shown.currentText() == text(kCashCloseNeedsBackOffice); }, kBound));
    EXPECT_EQ(topName(), "DashBoard");
}

TEST_F(OfflineStartTest, NoContinueOfflineWithoutAStoredSession) {
    settings = unreachableServer();
    signIn();
    show([this](ScreenContext&) { return splash(); });
    ASSERT_TRUE(waitFor("splashRetry"));
    // Let the stored state be read to the end.
    appServices().database().drain();
    flushMainLoop();
    EXPECT_FALSE(findByName(*navigator().top(), "splashContinueOffline"));
}

// A first session with the back office, then the back office goes down: the till starts
// again, goes on offline, sells, and the sale reaches the back office once it is back, with
// nothing done by hand.
TEST_F(OfflineStartTest, ASaleMadeOfflineReachesTheBackOfficeOnceItIsBack) {
    startOffice({"--products", "45", "--customers", "5"});
    signIn();
    show([this](ScreenContext&) { return splash(); });
    ASSERT_TRUE(waitForTop("ShopSelection"));
    // Harbour Café: no cash control, so no opening count is left pending.
    clickButton("resumeButton-2");
    ASSERT_TRUE(waitForTop("DashBoard"));
    ASSERT_TRUE(waitFor("productTile"));
    auto& db = appServices().database();
    ASSERT_TRUE(runUntil(
        [&] {
            return !syncWait(db.getPaymentMethods()).empty() &&
                   !syncWait(db.getCustomers()).empty() &&
                   !syncWait(db.getCatalogueDownloadOffset());
        },
        kBound));
    closeTill();
    office->stop();

    show([this](ScreenContext&) { return splash(); });
    clickButton("splashContinueOffline");
    ASSERT_TRUE(waitForTop("DashBoard"));
    EXPECT_EQ(connectionState(), text(kBackOfficeOffline));
    Gtk::Widget* tile = waitFor("productTile");
    ASSERT_TRUE(tile);
    pointerClickAt(*tile, 20, 20);
    auto& cart = app->read<CartCountNotifier>();
    ASSERT_TRUE(runUntil([&] { return cart.count() == 1; }, kBound));
    // A customer of the local table.
    auto customers = syncWait(appServices().database().getCustomers());
    ASSERT_FALSE(customers.empty());
    cart.setCustomer(customers.front());
    clickButton("paymentCell");
    ASSERT_TRUE(waitForTop("PaymentSelectionPage"));
    auto* payment = dynamic_cast<PaymentSelectionPage*>(navigator().top());
    ASSERT_TRUE(runUntil([&] { return payment->methodsShown(); }, kBound));
    clickButton("methodHeader0");
    auto* amount = dynamic_cast<Gtk::Entry*>(waitFor("amountField0"));
    ASSERT_TRUE(amount);
    amount->set_text("1000");
    clickButton("makePaymentButton");
    ASSERT_TRUE(waitForTop("OrderConfirmPage"));
    auto& sender = app->read<UnsentOrderSender>();
    ASSERT_TRUE(runUntil([&] { return sender.unsentCount() == 1; }, kBound));

    office->restart();
    EXPECT_EQ(ordersReceived(), 0);
    // Time passes: the till asks the back office again by itself. Only that far, so that no
    // request in flight runs out of time on the test's clock.
    auto& offline = app->read<OfflineMode>();
    clock.advance(offline.nextPause());
    ASSERT_TRUE(runUntil([&] { return !offline.offline(); }, kBound));
    EXPECT_EQ(snacks().currentText(), text(kBackOfficeBack));
    ASSERT_TRUE(runUntil([&] { return sender.unsentCount() == 0; }, kBound));
    EXPECT_EQ(ordersReceived(), 1);
    navigator().goBack();
    ASSERT_TRUE(waitForTop("DashBoard"));
    EXPECT_EQ(connectionState(), text("online"));
}

}  // namespace
}  // namespace pos::test
