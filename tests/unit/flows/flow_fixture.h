#pragma once

// Flows against the demo back office: a fresh preferences store and database per test, a fake
// clock for the flows' pauses, and the back office's request record.

#include <gtest/gtest.h>

#include <glib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "async/fake_clock.h"
#include "async/sync_wait.h"
#include "flows/flow_services.h"
#include "helper/date_format.h"
#include "models/loginModel/login_response.h"
#include "models/loginModel/pos_config.h"
#include "models/loginModel/session.h"
#include "networking/http_transport.h"
#include "storage/memory_credential_store.h"
#include "support/backoffice_process.h"
#include "support/shop_session.h"
#include "support/temp_dir.h"

namespace pos::test {

class FlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setIssuedFailureSink([this](std::exception_ptr) { ++issuedFailures; });
    }
    void TearDown() override {
        office.reset();
        settle();
        setIssuedFailureSink({});
    }

    // Starts the back office with extra arguments and signs the demo cashier in.
    void startOffice(std::vector<std::string> args = {}) {
        office = std::make_unique<BackofficeProcess>(std::move(args));
        syncWait(prefs.setLoginKey(BackofficeProcess::loginKey()));
    }

    // Shop 1's session 12 (login number 1) opened by agent 7, at 2024-03-05 15:04:05 on the
    // clock: what an order placement reads from the preferences.
    void openShopSession() {
        clock.setNow(fromLocal({2024, 3, 5, 15, 4, 5}));
        storeShopSession(prefs);
    }

    FlowServices services() {
        Settings settings;
        settings.serverBaseUrl = office->url();
        settings.apiCredential = BackofficeProcess::kApiCredential;
        MySharedPref keys = prefs;
        CustomDio dio(
            settings, [keys] { return keys.getLoginKey(); }, transport);
        return {dio, prefs, db, clock};
    }

    // Runs the main loop until the condition holds; a bounded wait, never a pause.
    void runUntil(const std::function<bool()>& done, const char* what) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline)
                << "timed out waiting for " << what;
            g_main_context_iteration(nullptr, FALSE);
        }
    }

    // Lets every issued statement finish and its outcome reach the main loop.
    void settle() {
        db.drain();
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }

    // The offsets of the requests made to one path, in order.
    std::vector<std::string> offsets(const std::string& path) const {
        std::vector<std::string> found;
        for (const auto& request : office->requests()) {
            if (request.path == path) {
                found.push_back(request.queryValue("offset").value_or("-"));
            }
        }
        return found;
    }

    std::vector<std::string> paths() const {
        std::vector<std::string> found;
        for (const auto& request : office->requests()) {
            found.push_back(request.path);
        }
        return found;
    }

    TempDir dir;
    HttpTransport transport{systemClock(), {}};
    FakeClock clock;
    MySharedPref prefs{
        std::make_shared<SharedPrefStore>(dir.path(), std::make_shared<MemoryCredentialStore>())};
    MyDatabase db{dir / "pos.db"};
    std::unique_ptr<BackofficeProcess> office;
    int issuedFailures = 0;
};

}  // namespace pos::test
