#pragma once

// A selling screen as the first screen of the root view, in a window of a chosen size, on a
// temporary data folder. No server is involved: the cart and the catalogue come from the
// database.

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <memory>
#include <string>
#include <vector>

#include "async/fake_clock.h"
#include "my_app.h"
#include "providers/cart_count_notifier.h"
#include "screens/dashboard/key_router.h"
#include "support/temp_dir.h"
#include "support/test_services.h"

namespace pos::test {

class SellingScreenTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Lines the cart finds in its table when it is created.
    void storeCartLines(std::vector<Product> lines);
    void storeCatalogue(std::vector<Product> products);
    // Opens the window; with a key router the screen gets the physical keyboard as on the
    // dashboard.
    void open(MyApp::FirstScreen first, int width, int height, bool keyRouter = false);
    void resize(int width, int height);
    // A key press through the window, as the keyboard delivers it.
    void pressKey(guint keyval);

    Navigator& navigator() { return app->frame().navigator(); }
    SnackBarHost& snacks() { return app->frame().snackBars(); }
    CartCountNotifier& cart() { return app->read<CartCountNotifier>(); }
    std::string text(const std::string& key) const { return app->localizations().translate(key); }
    Gtk::Widget& named(const std::string& name);
    std::string labelOf(const std::string& name);
    void click(const std::string& name);
    // Lets statements finish and their results reach the main loop.
    void settle();

    TempDir dir;
    FakeClock clock;
    std::shared_ptr<AppServices> services = testServices(dir.path(), clock);
    MyDatabase& db = services->database();
    std::unique_ptr<Gtk::Window> window;
    std::unique_ptr<KeyRouter> router;
    MyApp* app = nullptr;
};

}  // namespace pos::test
