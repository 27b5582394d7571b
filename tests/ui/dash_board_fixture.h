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
#include "providers/cart_count_notifier.h"
#include "providers/category_provider.h"
#include "screens/dashboard/dash_board.h"
#include "storage/shared_pref.h"
#include "support/temp_dir.h"
#include "support/test_services.h"

namespace pos::test {

class DashBoardTest : public ::testing::Test {
  protected:
    static constexpr int kDrinksId = 7;

    void SetUp() override;
    void TearDown() override;

    // `count` products "Product <n>" with ids 1..count; odd ids are drinks (category id 7,
    // stored as a number), even ids snacks (category id 8, stored as text). Barcode "BC<n>".
    void seedProducts(int count);
    // Opens the window with the dashboard and waits for the grid to show the catalogue.
    // `made` sees the dashboard before it is shown.
    void open(int width, int height, std::optional<CashOpen> cashOpen = std::nullopt,
              std::function<void(DashBoard&)> made = {});

    // The grid's first product in the cart, sold to Ann Lee.
    void fillCartForAnnLee();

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
    std::shared_ptr<FakeConnection> connection = std::make_shared<FakeConnection>();
    std::shared_ptr<AppServices> services =
        testServices(dir.path(), clock, unreachableServer(), connection);
    MySharedPref prefs = services->prefs();
    MyDatabase& db = services->database();
    std::size_t seeded = 0;
    std::unique_ptr<Gtk::Window> window;
    MyApp* app = nullptr;
};

}  // namespace pos::test
