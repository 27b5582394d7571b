#pragma once

// What the screen benchmarks share: a screen of the till as the first screen of a window over a
// data folder of its own with no server, a way to lay out and draw the whole window at once, and
// the figures printed alike. Run them under Xvfb.

#include <gtkmm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "async/clock.h"
#include "my_app.h"
#include "storage/memory_credential_store.h"

namespace pos::bench {

using Clock = std::chrono::steady_clock;

inline double since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline void report(const char* what, std::vector<double> millis) {
    std::sort(millis.begin(), millis.end());
    std::printf("%-48s median %7.2f ms   p90 %7.2f ms   worst %7.2f ms   (%zu runs)\n", what,
                millis[millis.size() / 2], millis[millis.size() * 9 / 10], millis.back(),
                millis.size());
}

// Everything the main loop has ready, without waiting.
inline void iterate() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

// Lays the window out and draws all of it, as the next frame would.
inline void drawNow(Gtk::Window& window) {
    // A pass may queue another (lists add rows that came into view).
    for (int pass = 0; pass < 3; ++pass) gtk_container_check_resize(GTK_CONTAINER(window.gobj()));
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, window.get_allocated_width(),
                                               window.get_allocated_height());
    auto cr = Cairo::Context::create(surface);
    gtk_widget_draw(GTK_WIDGET(window.gobj()), cr->cobj());
}

class NoConnectionChanges : public ConnectionMonitor {};

// The till's services over a fresh data folder, with no server.
inline std::shared_ptr<AppServices> servicesIn(const std::filesystem::path& data) {
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    return std::make_shared<AppServices>(AppServices::Parts{
        .settings = {},
        .dataDir = data,
        .credentials = std::make_shared<MemoryCredentialStore>(),
        .clock = systemClock(),
        .connection = std::make_shared<NoConnectionChanges>(),
    });
}

// A screen as the root's first screen in a window of its own, shown and mapped.
struct ShownScreen {
    std::unique_ptr<Gtk::Window> window;
    MyApp* app = nullptr;

    ShownScreen(MyApp::FirstScreen first, std::shared_ptr<AppServices> services, int width,
                int height) {
        window = std::make_unique<Gtk::Window>();
        window->set_default_size(width, height);
        app = Gtk::make_managed<MyApp>(MyApp::Options{
            .firstScreen = std::move(first),
            .services = [services] { return services; },
        });
        window->add(*app);
        window->show();
        while (!app->frame().navigator().top() || !app->frame().navigator().top()->get_mapped()) {
            g_main_context_iteration(nullptr, TRUE);
        }
    }
};

}  // namespace pos::bench
