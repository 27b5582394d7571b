#include "engine/engine_api.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "main.h"
#include "main_loop_until.h"
#include "startup_fixture.h"
#include "widget_lookup.h"

namespace pos::test {
namespace {

// The real entry point reads its settings file and data folder from the environment.
struct EngineViewTest : StartupTest {
    void pointTheTillAtTheOffice() {
        const auto config = dir / "till.conf";
        std::ofstream(config) << "[server]\nbase_url = " << office->url()
                              << "\napi_credential = " << BackofficeProcess::kApiCredential << "\n";
        setenv("RALMOPOS_CONFIG", config.c_str(), 1);
        setenv("RALMOPOS_DATA_DIR", (dir / "data").c_str(), 1);
    }
    void TearDown() override {
        window.reset();
        unsetenv("RALMOPOS_CONFIG");
        unsetenv("RALMOPOS_DATA_DIR");
        StartupTest::TearDown();
    }
};

// The runner hands the keyboard focus to the engine's view; Tab must still reach the fields of
// the screen on show, or a cashier without a mouse is stuck.
TEST_F(EngineViewTest, TabFromTheViewReachesTheScreenOnShow) {
    startOffice();
    pointTheTillAtTheOffice();
    window = std::make_unique<Gtk::Window>();
    window->set_default_size(1280, 720);
    g_autoptr(PosEngineProject) project = pos_engine_project_new();
    pos_engine_project_set_entrypoint(project, pos_run_entry_point);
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
