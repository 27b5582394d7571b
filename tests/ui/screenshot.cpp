/*
 * Writes what a window shows to a PNG, but only when a folder is set in the environment. It waits
 * for the window to be mapped and for one new frame, then copies the pixels and saves them.
 */
#include "screenshot.h"

#include <cstdlib>
#include <filesystem>

#include "main_loop_until.h"

namespace pos::test {

std::string saveScreenshot(Gtk::Window& window, const std::string& name) {
    const char* folder = std::getenv("POS_SCREENSHOT_DIR");
    if (!folder || !*folder) {
        return "";
    }
    runUntil([&] { return window.get_mapped(); });
    auto gdkWindow = window.get_window();
    // Wait for a fresh frame to be painted, then read the pixels back from the X server.
    bool painted = false;
    GdkFrameClock* frames = gdk_window_get_frame_clock(gdkWindow->gobj());
    // The handler writes to the local flag through its address, so it is disconnected before the
    // function returns.
    const gulong handler = g_signal_connect_swapped(
        frames, "after-paint", G_CALLBACK(+[](bool* done) { *done = true; }), &painted);
    window.queue_draw();
    runUntil([&] { return painted; });
    g_signal_handler_disconnect(frames, handler);
    flushMainLoop();
    // Waits until the X server has handled the drawing requests sent so far, so the copy includes
    // them.
    window.get_display()->sync();
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdkWindow->gobj(), 0, 0, gdkWindow->get_width(),
                                                 gdkWindow->get_height());
    if (!shot) {
        return "";
    }
    std::filesystem::create_directories(folder);
    const std::string file = (std::filesystem::path(folder) / (name + ".png")).string();
    // The wrapper takes over the reference to the pixbuf and releases it after saving.
    Glib::wrap(shot)->save(file, "png");
    return file;
}

}  // namespace pos::test
