#include "dash_board_fixture.h"

#include <cstdlib>

#include "async/sync_wait.h"
#include "helper/settings.h"
#include "main_loop_until.h"
#include "storage/database/my_database.h"
#include "widget_lookup.h"

namespace pos::test {
namespace {

Settings unreachableServer() {
    Settings settings;
    // Nothing listens on port 1: every request fails at once.
    settings.serverBaseUrl = "http://127.0.0.1:1";
    settings.apiCredential = "Basic dGVzdDp0ZXN0";
    return settings;
}

}  // namespace

void DashBoardTest::SetUp() {
    setenv("RALMOPOS_DATA_DIR", dir.path().c_str(), 1);
    MyDatabase::resetDb();
    SharedPrefStore::resetInstance();
    Settings::setCurrent(unreachableServer());
    std::vector<Category> stored{{kDrinksId, "Drinks", false, 1}, {8, "Snacks", false, 1}};
    syncWait(MyDatabase::db().insertCategories(stored));
}

void DashBoardTest::TearDown() {
    window.reset();
    settle();
    MyDatabase::resetDb();
    SharedPrefStore::resetInstance();
}

void DashBoardTest::seedProducts(int count) {
    std::vector<Product> products;
    for (int n = 1; n <= count; ++n) {
        Product product;
        product.id = n;
        product.displayName = "Product " + std::to_string(n);
        product.unitPrice = std::to_string(n) + ".5";
        product.priceTaxInclusive = product.unitPrice;
        product.unitTax = "0.0";
        product.uomName = "Units";
        product.barcode = "BC" + std::to_string(n);
        product.posCategId = n % 2 ? Json(kDrinksId) : Json("8");
        products.push_back(std::move(product));
    }
    syncWait(MyDatabase::db().insertProducts(products));
    MyDatabase::db().drain();
    seeded = static_cast<std::size_t>(count);
}

void DashBoardTest::open(int width, int height, std::optional<CashOpen> cashOpen) {
    window = std::make_unique<Gtk::Window>();
    window->set_default_size(width, height);
    FlowServices flows{
        CustomDio(
            unreachableServer(), [keys = prefs] { return keys.getLoginKey(); }, transport),
        prefs, MyDatabase::db(), clock};
    app = Gtk::make_managed<MyApp>([flows, cashOpen, connection = connection] {
        return std::make_unique<DashBoard>(cashOpen, DashBoard::Services{connection, flows});
    });
    window->add(*app);
    window->show();
    ASSERT_TRUE(runUntil(
        [&] {
            auto* board = dynamic_cast<DashBoard*>(navigator().top());
            return board && board->homePage() &&
                   board->homePage()->grid().products().size() == seeded &&
                   board->homePage()->shownBody() == "products" && board->get_mapped() &&
                   window->get_allocated_width() == width &&
                   window->get_allocated_height() == height &&
                   (seeded == 0 || board->homePage()->grid().tileAt(0));
        },
        std::chrono::seconds(30)))
        << "the grid never showed the catalogue: "
        << (dynamic_cast<DashBoard*>(navigator().top()) && dashboard().homePage()
                ? std::to_string(home().grid().products().size()) + " products, window " +
                      std::to_string(window->get_allocated_width()) + "x" +
                      std::to_string(window->get_allocated_height()) + ", body " +
                      home().shownBody().raw()
                : std::string("no dashboard"));
    flushMainLoop();
}

DashBoard& DashBoardTest::dashboard() {
    auto* board = dynamic_cast<DashBoard*>(navigator().top());
    if (!board) {
        throw std::logic_error("the dashboard is not the top screen");
    }
    return *board;
}

Gtk::Widget& DashBoardTest::named(const std::string& name) {
    auto* widget = findByName(*window, name);
    if (!widget) {
        throw std::logic_error("no widget named " + name);
    }
    return *widget;
}

bool DashBoardTest::shown(const std::string& name) {
    auto* widget = findByName(*window, name);
    return widget && widget->is_visible() && widget->get_child_visible() && widget->get_mapped();
}

void DashBoardTest::click(const std::string& name) {
    auto* button = dynamic_cast<Gtk::Button*>(&named(name));
    if (!button) {
        throw std::logic_error(name + " is not a button");
    }
    button->clicked();
    flushMainLoop();
}

void DashBoardTest::settle() {
    MyDatabase::db().drain();
    flushMainLoop();
}

}  // namespace pos::test
