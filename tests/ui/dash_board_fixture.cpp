/*
 * Seeds the till's database, shows a dashboard in a real GTK window and lets tests find and press
 * widgets by name. Seeding comes before open(), which waits until the grid holds exactly `seeded`
 * products. The lookups start at `window`, so they need open() first. click() and
 * fillCartForAnnLee() flush the main loop before returning, so a test can check the outcome at
 * once.
 */
#include "dash_board_fixture.h"

#include "async/sync_wait.h"
#include "main_loop_until.h"
#include "widget_lookup.h"

namespace pos::test {

void DashBoardTest::SetUp() {
    std::vector<Category> stored{{kDrinksId, "Drinks", false, 1}, {8, "Snacks", false, 1}};
    syncWait(db.insertCategories(stored));
}

void DashBoardTest::TearDown() {
    // The window takes its managed children with it, so `app` must not be used after this.
    // Draining comes next, so that statements still under way finish before the members go.
    window.reset();
    settle();
}

void DashBoardTest::seedProducts(int count) {
    std::vector<Product> products;
    for (int n = 1; n <= count; ++n) {
        Product product;
        product.id = n;
        product.displayName = "Product " + std::to_string(n);
        // Prices are text: product 3 costs "3.5". With a tax of "0.0" the inclusive price is the
        // same.
        product.unitPrice = std::to_string(n) + ".5";
        product.priceTaxInclusive = product.unitPrice;
        product.unitTax = "0.0";
        product.uomName = "Units";
        product.barcode = "BC" + std::to_string(n);
        product.posCategId = n % 2 ? Json(kDrinksId) : Json("8");
        products.push_back(std::move(product));
    }
    syncWait(db.insertProducts(products));
    db.drain();
    // Replaced, not added to, since each call numbers its products from 1 again.
    seeded = static_cast<std::size_t>(count);
}

void DashBoardTest::open(int width, int height, std::optional<CashOpen> cashOpen,
                         std::function<void(DashBoard&)> made) {
    window = std::make_unique<Gtk::Window>();
    window->set_default_size(width, height);
    app = Gtk::make_managed<MyApp>(MyApp::Options{
        .firstScreen =
            [cashOpen, made](ScreenContext&) {
                auto board = std::make_unique<DashBoard>(cashOpen);
                if (made) {
                    made(*board);
                }
                return board;
            },
        .services = [services = services] { return services; },
        .clock = &clock,
    });
    window->add(*app);
    window->show();
    // All of this must hold at the same moment. With nothing seeded there is no first tile to wait
    // for. A failed ASSERT leaves only open(), so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    ASSERT_TRUE(runUntil(
        [&] {
            // A dialog may already stand over it (the opening count).
            auto* board = findAs<DashBoard>(*window, "DashBoard");
            return board && board->homePage() &&
                   board->homePage()->grid().products().size() == seeded &&
                   board->homePage()->shownBody() == "products" && board->get_mapped() &&
                   window->get_allocated_width() == width &&
                   window->get_allocated_height() == height &&
                   (seeded == 0 || board->homePage()->grid().tileAt(0));
        },
        std::chrono::seconds(30)))
        << "the grid never showed the catalogue: "
        << (findAs<DashBoard>(*window, "DashBoard") && dashboard().homePage()
                ? std::to_string(home().grid().products().size()) + " products, window " +
                      std::to_string(window->get_allocated_width()) + "x" +
                      std::to_string(window->get_allocated_height()) + ", body " +
                      home().shownBody().raw()
                : std::string("no dashboard"));
    flushMainLoop();
}

void DashBoardTest::fillCartForAnnLee() {
    cart().addToCart(home().grid().products()[0], false);
    Customer customer;
    customer.id = 4;
    customer.name = "Ann Lee";
    cart().setCustomer(customer);
    flushMainLoop();
}

DashBoard& DashBoardTest::dashboard() {
    auto* board = window ? findAs<DashBoard>(*window, "DashBoard") : nullptr;
    if (!board) {
        throw std::logic_error("no dashboard is shown");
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
    // A missing widget gives false here, where named() throws. The child-visible flag matters
    // because containers such as a stack hide a page without clearing its own visible flag.
    return widget && widget->is_visible() && widget->get_child_visible() && widget->get_mapped();
}

void DashBoardTest::click(const std::string& name) {
    auto* button = dynamic_cast<Gtk::Button*>(&named(name));
    if (!button) {
        throw std::logic_error(name + " is not a button");
    }
    // Raises the signal without a pointer event, so a covered or hidden button responds too; use
    // shown() to check that it can be seen.
    button->clicked();
    flushMainLoop();
}

void DashBoardTest::settle() {
    // Drained first, because flushing first would leave the results of the last statements
    // waiting.
    db.drain();
    flushMainLoop();
}

}  // namespace pos::test
