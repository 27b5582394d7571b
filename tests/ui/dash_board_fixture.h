#pragma once

// The dashboard under the root view in a window of a chosen size, on a temporary data folder
// seeded with a small catalogue. No server answers: the catalogue comes from the database.

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "async/fake_clock.h"
#include "my_app.h"
#include "networking/http_transport.h"
#include "providers/cart_count_notifier.h"
#include "providers/category_provider.h"
#include "screens/dashboard/dash_board.h"
#include "storage/memory_credential_store.h"
#include "storage/shared_pref.h"
#include "storage/shared_pref_store.h"
#include "support/temp_dir.h"

namespace pos::test {

// The network monitor, driven by the test.
class FakeConnection : public ConnectionMonitor {
  public:
    void set(bool online) { report(online); }
};

class DashBoardTest : public ::testing::Test {
  protected:
    static constexpr int kDrinksId = 7;

    void SetUp() override;
    void TearDown() override;

    // `count` products "Product <n>" with ids 1..count; odd ids are drinks (category id 7,
    // stored as a number), even ids snacks (category id 8, stored as text). Barcode "BC<n>".
    void seedProducts(int count);
    // Opens the window with the dashboard and waits for the grid to show the catalogue.
    void open(int width, int height, std::optional<CashOpen> cashOpen = std::nullopt);

    DashBoard& dashboard();
    HomePage& home() { return *dashboard().homePage(); }
    Navigator& navigator() { return app->frame().navigator(); }
    SnackBarHost& snacks() { return app->frame().snackBars(); }
    CartCountNotifier& cart() { return app->read<CartCountNotifier>(); }
    CategoryProvider& categories() { return app->read<CategoryProvider>(); }
    // The widget by name below the window, failing the test when there is none.
    Gtk::Widget& named(const std::string& name);
    bool shown(const std::string& name);
    void click(const std::string& name);
    // Lets statements finish and their results reach the main loop.
    void settle();

    TempDir dir;
    FakeClock clock;
    HttpTransport transport;
    MySharedPref prefs{
        std::make_shared<SharedPrefStore>(dir.path(), std::make_shared<MemoryCredentialStore>())};
    std::shared_ptr<FakeConnection> connection = std::make_shared<FakeConnection>();
    std::size_t seeded = 0;
    std::unique_ptr<Gtk::Window> window;
    MyApp* app = nullptr;
};

}  // namespace pos::test
