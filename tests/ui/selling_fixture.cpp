#include "selling_fixture.h"

#include <cstdlib>
#include <stdexcept>

#include "async/sync_wait.h"
#include "helper/session_currency.h"
#include "main_loop_until.h"
#include "storage/database/my_database.h"
#include "widget_lookup.h"

namespace pos::test {

void SellingScreenTest::SetUp() {
    setenv("RALMOPOS_DATA_DIR", dir.path().c_str(), 1);
    MyDatabase::resetDb();
    SessionCurrency::set("$", "before");
}

void SellingScreenTest::TearDown() {
    router.reset();
    window.reset();
    settle();
    MyDatabase::resetDb();
    SessionCurrency::set("", "");
}

void SellingScreenTest::storeCartLines(std::vector<Product> lines) {
    for (auto& line : lines) {
        issue(MyDatabase::db().insertCartProduct(line));
    }
    MyDatabase::db().drain();
}

void SellingScreenTest::storeCatalogue(std::vector<Product> products) {
    syncWait(MyDatabase::db().insertProducts(products));
    MyDatabase::db().drain();
}

void SellingScreenTest::open(MyApp::FirstScreen first, int width, int height, bool keyRouter) {
    window = std::make_unique<Gtk::Window>();
    window->set_default_size(width, height);
    if (keyRouter) {
        router = std::make_unique<KeyRouter>(
            *window, clock, [] { return false; }, [](std::string) {});
    }
    app = Gtk::make_managed<MyApp>(std::move(first));
    window->add(*app);
    window->show();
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
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    event->key.window = GDK_WINDOW(g_object_ref(window->get_window()->gobj()));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = keyval;
    // Key bindings (Tab and the like) match on the key code, as a real key press carries it.
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(
            gdk_keymap_get_for_display(gdk_window_get_display(event->key.window)), keyval, &keys,
            &count) &&
        count > 0) {
        event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
        event->key.group = static_cast<guint8>(keys[0].group);
    }
    g_free(keys);
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(
                                    gdk_window_get_display(event->key.window))));
    gtk_widget_event(GTK_WIDGET(window->gobj()), event);
    gdk_event_free(event);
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
    MyDatabase::db().drain();
    flushMainLoop();
}

}  // namespace pos::test
