/*
 * Brings up a whole till for one test: it seeds a temporary data folder, opens the root view on
 * the cart page and clicks through to the payment screen. startOffice has to run before open,
 * which reads the office's address once while building the settings. From then on a test acts
 * through widget names, and click, type and chooseInCustomerList end in settle, so that database
 * work and queued events are done before anything is checked.
 */
#include "payment_fixture.h"

#include <stdexcept>

#include "async/sync_wait.h"
#include "engine/navigator.h"
#include "helper/date_format.h"
#include "helper/session_currency.h"
#include "main_loop_until.h"
#include "models/loginModel/login_response.h"
#include "models/loginModel/pos_config.h"
#include "models/loginModel/session.h"
#include "screens/cart/cart_page.h"
#include "storage/database/sqlite_connection.h"
#include "support/shop_session.h"
#include "support/test_services.h"
#include "widget_lookup.h"

namespace pos::test {

void PaymentScreenTest::SetUp() {
    // The position is "after" while the tests expect "$110.00", so amounts that followed the
    // session's position would be noticed.
    SessionCurrency::set("$", "after");
    clock.setNow(fromLocal({2024, 3, 5, 15, 4, 5}));
}

void PaymentScreenTest::TearDown() {
    // The window goes first because its widgets use the services, and settle still needs those to
    // drain what closing it queued.
    window.reset();
    settle();
    office.reset();
    flushMainLoop();
    services.reset();
    SessionCurrency::set("", "");
}

void PaymentScreenTest::startOffice(std::vector<std::string> args) {
    office = std::make_unique<BackofficeProcess>(std::move(args));
}

Customer PaymentScreenTest::customer(std::int64_t id, const std::string& name) const {
    Customer made;
    made.id = id;
    made.name = name;
    return made;
}

void PaymentScreenTest::open(int width, int height) {
    Settings settings = unreachableServer();
    if (office) {
        settings.serverBaseUrl = office->url();
        settings.apiCredential = BackofficeProcess::kApiCredential;
    }
    services = testServices(dir.path(), clock, settings);
    MySharedPref prefs = services->prefs();
    MyDatabase& db = services->database();
    syncWait(prefs.setLoginKey(BackofficeProcess::loginKey()));
    storeShopSession(prefs);

    issue(db.insertPayments(cashAndCard()));
    Product rice = twoRice();
    issue(db.insertCartProduct(rice));
    // The inserts must be in the database before the cart page makes its first read.
    db.drain();

    window = std::make_unique<Gtk::Window>();
    window->set_default_size(width, height);
    // The window owns the managed app, so this pointer is good only until window.reset(). The app
    // is handed the services built above, which lets the tests look into the same database and
    // preferences.
    app = Gtk::make_managed<MyApp>(MyApp::Options{
        .firstScreen =
            [](ScreenContext&) {
                return std::make_unique<CartPage>(CartPage::Placement::ownScreen);
            },
        .services = [made = services] { return made; },
        .clock = &clock,
    });
    window->add(*app);
    window->show();
    ASSERT_TRUE(waitForTop("CartPage"));
    ASSERT_TRUE(runUntil([&] { return cart().count() == 1; }));
    cart().setCustomer(customer(4, "Ann Lee"));
    settle();
    click("paymentCell");
    ASSERT_TRUE(waitForTop("PaymentSelectionPage"));
    ASSERT_TRUE(runUntil([&] { return page()->methodsShown() && page()->get_mapped(); }));
    settle();
}

void PaymentScreenTest::chooseInCustomerList(std::optional<Customer> chosen) {
    ASSERT_TRUE(waitForTop("CustomerSelectionPage"));
    // An empty choice is still a result and clears the customer; leaving by goBack gives no
    // result.
    navigator().pop(std::move(chosen));
    ASSERT_TRUE(waitForTop("PaymentSelectionPage"));
    settle();
}

PaymentSelectionPage* PaymentScreenTest::page() {
    // Null when another page is on top, so wait for the payment screen before using it.
    return dynamic_cast<PaymentSelectionPage*>(navigator().top());
}

std::string PaymentScreenTest::topName() {
    Gtk::Widget* top = navigator().top();
    return top ? std::string(top->get_name()) : "";
}

bool PaymentScreenTest::waitForTop(const std::string& name) {
    return runUntil([&] { return topName() == name; }, std::chrono::seconds(20));
}

Gtk::Widget& PaymentScreenTest::named(const std::string& name) {
    auto* widget = findByName(*window, name);
    if (!widget) throw std::logic_error("no widget named " + name);
    return *widget;
}

std::string PaymentScreenTest::labelOf(const std::string& name) {
    auto* label = dynamic_cast<Gtk::Label*>(&named(name));
    if (!label) throw std::logic_error(name + " is not a label");
    return label->get_text();
}

void PaymentScreenTest::click(const std::string& name) {
    auto* button = dynamic_cast<Gtk::Button*>(&named(name));
    if (!button) throw std::logic_error(name + " is not a button");
    // Emits the signal directly, so the handler runs even if the button is insensitive.
    button->clicked();
    settle();
}

void PaymentScreenTest::type(std::size_t method, const std::string& text) {
    // The method is the row's position from 0, not the payment id: Cash has id 1 but field 0.
    auto* field = dynamic_cast<Gtk::Entry*>(&named("amountField" + std::to_string(method)));
    if (!field) throw std::logic_error("no amount field");
    field->set_text(text);
    settle();
}

void PaymentScreenTest::settle() {
    // Drains the database first, since its results may queue main-loop work. There are no services
    // if a test ends before open.
    if (services) {
        services->database().drain();
    }
    flushMainLoop();
}

std::vector<std::string> PaymentScreenTest::syncBodies() const {
    std::vector<std::string> bodies;
    if (office) {
        for (const auto& request : office->requests()) {
            if (request.path == kSyncPath) {
                bodies.push_back(request.body);
            }
        }
    }
    return bodies;
}

std::vector<std::string> PaymentScreenTest::column(const std::string& sql) {
    settle();
    SqliteConnection raw(dir / "databases" / MyDatabase::kFileName);
    auto statement = raw.prepare(sql);
    std::vector<std::string> values;
    while (statement.step()) {
        auto value = statement.column(0);
        // Text is returned without JSON quotes; a number such as 1 becomes "1".
        values.push_back(value.is_string() ? value.get<std::string>() : value.dump());
    }
    return values;
}

}  // namespace pos::test
