#pragma once

// The payment screen over the cart page, inside the real root view, on a temporary data folder
// with a shop session, two payment methods and a cart of two lines; the demo back office (or
// no server at all) takes the orders.

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "async/fake_clock.h"
#include "my_app.h"
#include "providers/cart_count_notifier.h"
#include "screens/paymentSelection/payment_selection_page.h"
#include "support/backoffice_process.h"
#include "support/temp_dir.h"

namespace pos::test {

class PaymentScreenTest : public ::testing::Test {
  protected:
    static constexpr const char* kSyncPath = "/tessaro/pos/sync/orders";

    void SetUp() override;
    void TearDown() override;

    // The back office the till sends to; without it, a server that is never there.
    void startOffice(std::vector<std::string> args = {});
    // Cash (id 1, "cash") and Card (id 2, "bank"); a cart of Rice 55 x 2 (110.00) sold to
    // Ann Lee (id 4); the payment screen opened from the cart page, its methods shown.
    void open(int width = 1280, int height = 720);

    Customer customer(std::int64_t id, const std::string& name) const;
    // Closes the customer list on top as "done" would, with this choice.
    void chooseInCustomerList(std::optional<Customer> chosen);

    Navigator& navigator() { return app->frame().navigator(); }
    SnackBarHost& snacks() { return app->frame().snackBars(); }
    CartCountNotifier& cart() { return app->read<CartCountNotifier>(); }
    PaymentSelectionPage* page();
    std::string text(const std::string& key) const { return app->localizations().translate(key); }
    std::string topName();
    bool waitForTop(const std::string& name);

    Gtk::Widget& named(const std::string& name);
    std::string labelOf(const std::string& name);
    void click(const std::string& name);
    // Types into a method's amount field as the cashier would.
    void type(std::size_t method, const std::string& text);
    void settle();

    std::vector<std::string> syncBodies() const;
    // One column of a query on the till's database file.
    std::vector<std::string> column(const std::string& sql);

    TempDir dir;
    FakeClock clock;
    std::unique_ptr<BackofficeProcess> office;
    std::shared_ptr<AppServices> services;
    std::unique_ptr<Gtk::Window> window;
    MyApp* app = nullptr;
};

}  // namespace pos::test
