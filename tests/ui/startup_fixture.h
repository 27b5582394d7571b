#pragma once

// The start-up screens inside the real root view, against the demo back office: a fresh data
// folder, preferences with an in-memory credential store, and a fake clock for the flows.

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "async/fake_clock.h"
#include "flows/app_services.h"
#include "my_app.h"
#include "storage/memory_credential_store.h"
#include "storage/shared_pref.h"
#include "storage/shared_pref_store.h"
#include "support/backoffice_process.h"
#include "support/temp_dir.h"

namespace pos::test {

class StartupTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the back office; the till's settings point at it from then on.
    void startOffice(std::vector<std::string> args = {});
    // The demo cashier, still logged in from an earlier run.
    void signIn();
    // The till's services, made on first use with the settings of that moment.
    AppServices& appServices();
    FlowServices services() { return appServices().flows(); }

    // A window of the given size holding the root view with this first screen; the root makes
    // its services with `makeServices` when given, else takes the fixture's.
    void show(MyApp::FirstScreen first, int width = 1280, int height = 720,
              MyApp::MakeServices makeServices = {});
    void resize(int width, int height);

    Navigator& navigator() { return app->frame().navigator(); }
    SnackBarHost& snacks() { return app->frame().snackBars(); }
    // The widget name of the top route's page, "" while there is none.
    std::string topName();
    bool waitForTop(const std::string& name);
    // The named widget below the top page, once it is there and shown.
    Gtk::Widget* waitFor(const std::string& name);
    int requestsTo(const std::string& path) const;

    TempDir dir;
    FakeClock clock;
    std::shared_ptr<MemoryCredentialStore> credentials = std::make_shared<MemoryCredentialStore>();
    std::shared_ptr<SharedPrefStore> preferences =
        std::make_shared<SharedPrefStore>(dir.path(), credentials);
    MySharedPref prefs{preferences};
    Settings settings;
    std::shared_ptr<AppServices> madeServices;
    std::unique_ptr<BackofficeProcess> office;
    std::unique_ptr<Gtk::Window> window;
    MyApp* app = nullptr;
};

}  // namespace pos::test
