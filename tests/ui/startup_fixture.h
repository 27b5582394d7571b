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
#include "my_app.h"
#include "networking/http_transport.h"
#include "flows/flow_services.h"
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

    void startOffice(std::vector<std::string> args = {});
    // The demo cashier, still logged in from an earlier run.
    void signIn();
    FlowServices services();

    // A window of the given size holding the root view with this first screen.
    void show(MyApp::FirstScreen first, int width = 1280, int height = 720);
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
    std::optional<std::string> earlierDataDir;
    HttpTransport transport;
    FakeClock clock;
    MySharedPref prefs{
        std::make_shared<SharedPrefStore>(dir.path(), std::make_shared<MemoryCredentialStore>())};
    std::unique_ptr<BackofficeProcess> office;
    std::unique_ptr<Gtk::Window> window;
    MyApp* app = nullptr;
};

}  // namespace pos::test
