#include "engine/engine_api.h"

#include <gtest/gtest.h>

#include "main_loop_until.h"
#include "startup_fixture.h"
#include "storage/shared_pref_store.h"
#include "widget_lookup.h"

namespace pos::test {
namespace {

struct EngineViewTest : StartupTest {
    void TearDown() override {
        window.reset();
        SharedPrefStore::resetInstance();
        StartupTest::TearDown();
    }
};

// The runner hands the keyboard focus to the engine's view; Tab must still reach the fields of
// the screen on show, or a cashier without a mouse is stuck.
TEST_F(EngineViewTest, TabFromTheViewReachesTheScreenOnShow) {
    startOffice();
    window = std::make_unique<Gtk::Window>();
    window->set_default_size(1280, 720);
    g_autoptr(PosEngineProject) project = pos_engine_project_new();
    PosEngineView* view = pos_engine_view_new(project);
    gtk_widget_show(GTK_WIDGET(view));
    gtk_container_add(GTK_CONTAINER(window->gobj()), GTK_WIDGET(view));
    window->show();
    Gtk::Widget* login = nullptr;
    ASSERT_TRUE(runUntil(
        [&] {
            login = findByName(*window, "LoginPage");
            return login && login->get_mapped();
        },
        std::chrono::seconds(20)));
    gtk_widget_grab_focus(GTK_WIDGET(view));

    ASSERT_TRUE(window->child_focus(Gtk::DIR_TAB_FORWARD));
    Gtk::Widget* focus = window->get_focus();
    ASSERT_TRUE(focus);
    EXPECT_TRUE(focus->is_ancestor(*login)) << focus->get_name();
}

}  // namespace
}  // namespace pos::test
