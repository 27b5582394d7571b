// Screen tests run in one GTK process under Xvfb: animations off, so what a test sees is the
// final look, and GLib warnings and criticals fatal, so a misused widget fails its test.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <cstdlib>

#include "engine/theme.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Test discovery at build time has no display.
    if (::testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();
    }
    setenv("RALMOPOS_ASSETS_DIR", POS_SOURCE_DIR "/assets", 1);
    // No accessibility bus runs under Xvfb; its bridge would only warn.
    setenv("NO_AT_BRIDGE", "1", 1);
    gtk_init(&argc, &argv);
    Gtk::Main::init_gtkmm_internals();
    g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL |
                                                       G_LOG_LEVEL_ERROR));
    Gtk::Settings::get_default()->property_gtk_enable_animations() = false;
    pos::Theme::load();
    return RUN_ALL_TESTS();
}
