/*
 * Writes orders straight into the database, opens the dashboard on its order tab and reads back
 * what the widgets show. The services are made once, by the first store() or open(), and shared
 * with the app, so startOffice() must come before both to have any effect on them. Each stored
 * order is counted, and open() waits until the page has loaded that many. Lookups by name throw
 * when the widget is missing, except shown(), which answers false.
 */
#include "order_history_fixture.h"

#include <chrono>

#include "async/sync_wait.h"
#include "engine/navigator.h"
#include "main_loop_until.h"
#include "models/order/order_model.h"
#include "widget_lookup.h"

namespace pos::test {

namespace {

std::shared_ptr<AppServices> makeServices(const std::filesystem::path& dir, Clock& clock,
                                          const BackofficeProcess* office,
                                          std::shared_ptr<FakeConnection> connection) {
    // Stays in force when no office is given; otherwise its address and credential are replaced
    // below.
    Settings settings = unreachableServer();
    if (office) {
        settings.serverBaseUrl = office->url();
        settings.apiCredential = BackofficeProcess::kApiCredential;
    }
    auto made = testServices(dir, clock, settings, std::move(connection));
    if (office) {
        syncWait(made->prefs().setLoginKey(BackofficeProcess::loginKey()));
    }
    return made;
}

}  // namespace

// The window goes first and takes the app with it, then pending database work is finished, and the
// back office stops last so that it outlives its client.
void OrderHistoryTest::TearDown() {
    window.reset();
    // A test that neither stored nor opened anything has no services, and settle() would
    // dereference null.
    if (services) {
        settle();
    }
    office.reset();
}

void OrderHistoryTest::startOffice(std::vector<std::string> args) {
    office = std::make_unique<BackofficeProcess>(std::move(args));
}

void OrderHistoryTest::store(const std::string& name, const LocalDateTime& at,
                             const std::string& status) {
    if (!services) {
        services = makeServices(dir.path(), clock, office.get(), connection);
    }
    // Microseconds since the Unix epoch: 08:00 UTC on 2024-03-01 is 1709280000000000.
    const std::int64_t stamp =
        std::chrono::duration_cast<std::chrono::microseconds>(fromLocal(at).time_since_epoch())
            .count();
    Line juice;
    juice.displayName = "Apple Juice";
    juice.priceUnit = "10";
    juice.qty = 1;
    PaymentIds cash;
    cash.paymentId = 1;
    cash.amount = 10;
    Order order;
    // The part after the first space: "kvel 1-0001" gives "1-0001". A name without a space is kept
    // whole, because npos + 1 wraps to 0.
    order.id = name.substr(name.find(' ') + 1);
    order.name = name;
    order.creationDate = formatDateTime(at);
    // One juice at 10, paid with exactly 10 in cash, so nothing is returned.
    order.amountTotal = "10";
    order.amountPaid = 10;
    order.amountReturn = 0;
    order.lines = std::vector<Line>{juice};
    order.paymentIds = std::vector<PaymentIds>{cash};
    Customer customer;
    customer.id = 42;
    customer.name = "Jane Roe";
    OrderModel model;
    model.configId = "1";
    model.sessionId = 12;
    model.orders = std::vector<Order>{order};
    model.customer = customer;
    model.syncStatus = status;
    syncWait(services->database().insertOrderAndEmptyCart(name, stamp, status,
                                                          dumpJson(model.toJson())));
    // open() compares this count with the loaded orders, so a test that inserts rows by itself
    // must set it to match.
    ++stored;
}

void OrderHistoryTest::open(int width, int height) {
    if (!services) {
        services = makeServices(dir.path(), clock, office.get(), connection);
    }
    window = std::make_unique<Gtk::Window>();
    window->set_default_size(width, height);
    // The window owns the app once it is added, so this pointer is valid only until the window is
    // reset.
    app = Gtk::make_managed<MyApp>(MyApp::Options{
        .firstScreen = [](ScreenContext&) { return std::make_unique<DashBoard>(std::nullopt); },
        .services = [services = services] { return services; },
        .clock = &clock,
    });
    window->add(*app);
    window->show();
    // Waits for the exact size as well, since the page picks its wide or narrow layout from it.
    ASSERT_TRUE(runUntil([&] {
        auto* board = dynamic_cast<DashBoard*>(navigator().top());
        return board && board->get_mapped() && window->get_allocated_width() == width &&
               window->get_allocated_height() == height;
    })) << "the dashboard never showed";
    dashboard().selectTab(DashBoard::order);
    // The first card is awaited only if the current tab has orders. With a single "unsync" order
    // stored, the online tab stays empty and no card would ever come.
    ASSERT_TRUE(runUntil([&] {
        return page().get_mapped() && orders().allOrders().size() == stored &&
               (stored == 0 || orders().shownOrders().empty() || page().list().cardAt(0));
    })) << "the history never showed the "
        << stored << " stored orders";
    settle();
}

// Searched by name through the window rather than taken from the top of the navigator, so it is
// also found beneath another page.
DashBoard& OrderHistoryTest::dashboard() {
    auto* board = dynamic_cast<DashBoard*>(&named("DashBoard"));
    if (!board) {
        throw std::logic_error("no dashboard");
    }
    return *board;
}

Gtk::Widget& OrderHistoryTest::named(const std::string& name) {
    auto* widget = findByName(*window, name);
    if (!widget) {
        throw std::logic_error("no widget named " + name);
    }
    return *widget;
}

// A widget can be visible in itself yet hidden by its container, so the parents, the child
// visibility and the mapping are checked too.
bool OrderHistoryTest::shown(const std::string& name) {
    auto* widget = findByName(*window, name);
    return widget && widget->is_visible() && widget->get_child_visible() && widget->get_mapped();
}

std::string OrderHistoryTest::labelOf(const std::string& name) {
    auto& widget = named(name);
    if (auto* label = dynamic_cast<Gtk::Label*>(&widget)) {
        return label->get_text();
    }
    if (auto* button = dynamic_cast<Gtk::Button*>(&widget)) {
        return button->get_label();
    }
    throw std::logic_error(name + " has no text");
}

// Emits the signal directly, without a pointer event, so it works on a covered or insensitive
// button and proves nothing about reach.
void OrderHistoryTest::click(const std::string& name) {
    auto* button = dynamic_cast<Gtk::Button*>(&named(name));
    if (!button) {
        throw std::logic_error(name + " is not a button");
    }
    button->clicked();
    flushMainLoop();
}

std::vector<std::string> OrderHistoryTest::cardNames() {
    settle();
    std::vector<std::string> names;
    // Stops at the first index that has no card. Since cards exist only around the view, a long
    // list is not returned in full.
    for (std::size_t index = 0; auto* card = page().list().cardAt(index); ++index) {
        if (card->get_child_visible()) {
            names.push_back(card->orderName());
        }
    }
    return names;
}

// The name is compared because the detail may still hold the previously selected order, fully
// loaded. Gives false if the wait runs out.
bool OrderHistoryTest::detailShows(const std::string& name) {
    return runUntil([&] {
        const auto& model = page().detail().model();
        return page().detail().loaded() && model && model->orders &&
               model->orders->front().name == name;
    });
}

void OrderHistoryTest::settle() {
    // Drained before the loop is flushed, so that results handed to the main loop are delivered in
    // the same call.
    services->database().drain();
    flushMainLoop();
}

}  // namespace pos::test
