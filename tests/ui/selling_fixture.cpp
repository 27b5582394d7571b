/*
 * Fills the database, shows the root view in a real window and drives it by key and by widget
 * name. Cart lines have to be stored before open, because the cart reads its table when it is
 * created. Helpers that act on the window end in settle, so a caller can check the outcome
 * straight away.
 */
#include "selling_fixture.h"

#include <stdexcept>

#include "async/sync_wait.h"
#include "helper/session_currency.h"
#include "main_loop_until.h"
#include "widget_lookup.h"

namespace pos::test {

void SellingScreenTest::SetUp() {
    SessionCurrency::set("$", "before");
}

void SellingScreenTest::TearDown() {
    // The router holds a reference to the window, so it goes first. settle then runs what the
    // teardown left queued while the database is still there.
    router.reset();
    window.reset();
    settle();
    SessionCurrency::set("", "");
}

void SellingScreenTest::storeCartLines(std::vector<Product> lines) {
    for (auto& line : lines) {
        issue(db.insertCartProduct(line));
    }
    db.drain();
}

void SellingScreenTest::storeCatalogue(std::vector<Product> products) {
    syncWait(db.insertProducts(products));
    db.drain();
}

void SellingScreenTest::open(MyApp::FirstScreen first, int width, int height, bool keyRouter) {
    window = std::make_unique<Gtk::Window>();
    window->set_default_size(width, height);
    if (keyRouter) {
        // Scan watching is off and both string callbacks drop what they get.
        router = std::make_unique<KeyRouter>(
            *window, clock, ScanBurst::Thresholds{}, [] { return KeyRouter::ScanWatch::off; },
            [](std::string) {}, [](std::string) {});
    }
    app = Gtk::make_managed<MyApp>(MyApp::Options{
        .firstScreen = std::move(first),
        .services = [services = services] { return services; },
        .clock = &clock,
    });
    window->add(*app);
    window->show();
    // A failed ASSERT leaves only open, not the calling test.
    ASSERT_TRUE(runUntil([&] {
        return window->get_mapped() && navigator().top() && navigator().top()->get_mapped();
    }));
    settle();
}

void SellingScreenTest::resize(int width, int height) {
    window->resize(width, height);
    ASSERT_TRUE(runUntil([&] {
        return app->get_allocated_width() == width && app->get_allocated_height() == height;
    }));
    settle();
}

void SellingScreenTest::pressKey(guint keyval) {
    test::pressKey(*window, keyval);
    settle();
}

Gtk::Widget& SellingScreenTest::named(const std::string& name) {
    auto* widget = findByName(*window, name);
    if (!widget) throw std::logic_error("no widget named " + name);
    return *widget;
}

std::string SellingScreenTest::labelOf(const std::string& name) {
    auto* label = dynamic_cast<Gtk::Label*>(&named(name));
    if (!label) throw std::logic_error(name + " is not a label");
    return label->get_text();
}

void SellingScreenTest::click(const std::string& name) {
    auto* button = dynamic_cast<Gtk::Button*>(&named(name));
    if (!button) throw std::logic_error(name + " is not a button");
    button->clicked();
    settle();
}

void SellingScreenTest::settle() {
    // The database comes first: flushing before the statements are done would leave their results
    // waiting in the loop. A statement that a handler issues during the flush is not waited for.
    db.drain();
    flushMainLoop();
}

}  // namespace pos::test
