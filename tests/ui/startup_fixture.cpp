/*
 * Runs the root view against a back office process of its own and lets a test wait for pages and
 * widgets by name. The calls have an order: startOffice fills in the settings, the services copy
 * them when first made, and show then builds the window whose root view asks for those services.
 * Stored logins go through the same preferences object that the services get.
 */
#include "startup_fixture.h"

#include <gio/gio.h>

#include "async/sync_wait.h"
#include "main_loop_until.h"
#include "support/test_services.h"
#include "widget_lookup.h"

namespace pos::test {

// Nothing is started here, as tests choose their own back office arguments or settings first.
void StartupTest::SetUp() {}

void StartupTest::TearDown() {
    // The window goes first because its pages use the services. The services go last, so whatever
    // the two flushes still run finds them alive.
    window.reset();
    flushMainLoop();
    office.reset();
    flushMainLoop();
    madeServices.reset();
}

void StartupTest::startOffice(std::vector<std::string> args) {
    office = std::make_unique<BackofficeProcess>(std::move(args));
    settings.serverBaseUrl = office->url();
    settings.apiCredential = BackofficeProcess::kApiCredential;
    settings.loginUser = "cashier";
}

AppServices& StartupTest::appServices() {
    if (!madeServices) {
        madeServices = std::make_shared<AppServices>(AppServices::Parts{
            .settings = settings,
            .dataDir = dir.path(),
            .credentials = credentials,
            .clock = clock,
            .preferences = preferences,
            .connection = std::make_shared<FakeConnection>(),
        });
    }
    return *madeServices;
}

void StartupTest::signIn() {
    syncWait(prefs.setLoginKey(BackofficeProcess::loginKey()));
    syncWait(prefs.setIsLoggedIn());
}

void StartupTest::show(MyApp::FirstScreen first, int width, int height,
                       MyApp::MakeServices makeServices) {
    window = std::make_unique<Gtk::Window>();
    window->set_default_size(width, height);
    // The default hands the root view the same services that services() gives the test. It is
    // called only when the root view asks for them.
    if (!makeServices) {
        makeServices = [this] {
            appServices();
            return madeServices;
        };
    }
    app = Gtk::make_managed<MyApp>(MyApp::Options{
        .firstScreen = std::move(first),
        .services = std::move(makeServices),
        .clock = &clock,
    });
    window->add(*app);
    window->show();
    ASSERT_TRUE(runUntil([&] { return window->get_mapped() && !topName().empty(); }));
}

void StartupTest::resize(int width, int height) {
    window->resize(width, height);
    ASSERT_TRUE(runUntil([&] {
        return app->get_allocated_width() == width && app->get_allocated_height() == height;
    }));
    flushMainLoop();
}

std::string StartupTest::topName() {
    Gtk::Widget* top = navigator().top();
    return top ? std::string(top->get_name()) : "";
}

bool StartupTest::waitForTop(const std::string& name) {
    return runUntil([&] { return topName() == name; }, std::chrono::seconds(20));
}

// Page and widget are looked up again on each try, since the top route may change while waiting.
// Being in the tree is not enough: the widget must also be visible and mapped.
Gtk::Widget* StartupTest::waitFor(const std::string& name) {
    Gtk::Widget* found = nullptr;
    runUntil(
        [&] {
            Gtk::Widget* top = navigator().top();
            found = top ? findByName(*top, name) : nullptr;
            return found && found->is_visible() && found->get_mapped();
        },
        std::chrono::seconds(20));
    return found;
}

// Counts exact path matches since the back office started, so startOffice must have been called.
int StartupTest::requestsTo(const std::string& path) const {
    int count = 0;
    for (const auto& request : office->requests()) {
        count += request.path == path ? 1 : 0;
    }
    return count;
}

}  // namespace pos::test
