#pragma once

// The dashboard's order tab under the root view, in a window of a chosen size, on a temporary
// data folder with orders stored as the placement stores them. Without a back office every
// request fails at once; with one, the till is signed in to it.

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <memory>
#include <string>
#include <vector>

#include "async/fake_clock.h"
#include "helper/date_format.h"
#include "my_app.h"
#include "providers/order_provider.h"
#include "screens/dashboard/dash_board.h"
#include "screens/orders/order_page.h"
#include "support/backoffice_process.h"
#include "support/temp_dir.h"
#include "support/test_services.h"

namespace pos::test {

class OrderHistoryTest : public ::testing::Test {
  protected:
    void TearDown() override;

    // The back office, before open(); its faults as extra arguments.
    void startOffice(std::vector<std::string> args = {});
    // Stores an order placed at that local time, with status "sync" or "unsync".
    void store(const std::string& name, const LocalDateTime& at, const std::string& status);
    // Opens the dashboard on its order tab and waits for the stored orders to show.
    void open(int width, int height);

    DashBoard& dashboard();
    OrderPage& page() { return dynamic_cast<OrderPage&>(dashboard().page(DashBoard::order)); }
    OrderProvider& orders() { return app->read<OrderProvider>(); }
    Navigator& navigator() { return app->frame().navigator(); }
    SnackBarHost& snacks() { return app->frame().snackBars(); }
    Gtk::Widget& named(const std::string& name);
    bool shown(const std::string& name);
    std::string labelOf(const std::string& name);
    void click(const std::string& name);
    // The names on the cards in view, top to bottom.
    std::vector<std::string> cardNames();
    // Waits until the wide layout's detail shows this order.
    bool detailShows(const std::string& name);
    void settle();

    TempDir dir;
    // 2024-03-06 10:00 local: "today" for the range dialog.
    FakeClock clock{fromLocal({2024, 3, 6, 10, 0, 0})};
    std::shared_ptr<FakeConnection> connection = std::make_shared<FakeConnection>();
    std::unique_ptr<BackofficeProcess> office;
    std::shared_ptr<AppServices> services;
    std::unique_ptr<Gtk::Window> window;
    MyApp* app = nullptr;
    std::size_t stored = 0;
};

}  // namespace pos::test
