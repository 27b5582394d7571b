/*
 * Shows an AppFrame in a window of its own, with an image cache that reads from the `pictures` map
 * instead of the network and counts its requests in `fetches`. Tests fill the map, for example
 * with pngBytes(), and use page() for simple screens with one entry to focus.
 */
#include "frame_fixture.h"

#include "async/task.h"
#include "engine/image_cache.h"
#include "main_loop_until.h"

namespace pos::test {
namespace {

// The url is taken by value because a coroutine keeps its own copy, while a reference could dangle
// once it is suspended. An unknown url throws, as a failed download would.
Task<std::string> fetchFrom(const std::map<std::string, std::string>* pictures, int* fetches,
                            std::string url) {
    ++*fetches;
    auto found = pictures->find(url);
    if (found == pictures->end()) {
        throw std::runtime_error("no route to " + url);
    }
    co_return found->second;
}

}  // namespace

void FrameTest::SetUp() {
    window = std::make_unique<Gtk::Window>();
    window->set_default_size(1280, 720);
    auto images = std::make_unique<ImageCache>(
        [this](std::string url) { return fetchFrom(&pictures, &fetches, std::move(url)); });
    frame = Gtk::make_managed<AppFrame>(clock, std::move(images));
    window->add(*frame);
    frame->show();
    window->show();
    ASSERT_TRUE(runUntil([&] { return window->get_mapped(); }));
}

void FrameTest::TearDown() {
    window.reset();
    flushMainLoop();
}

std::unique_ptr<Gtk::Widget> FrameTest::page(const std::string& name) {
    auto box = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    box->set_name(name);
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    entry->set_name(name + "Entry");
    box->pack_start(*entry, Gtk::PACK_SHRINK);
    box->show_all();
    return box;
}

std::string pngBytes(int width, int height, guint32 rgba) {
    auto pixbuf = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, width, height);
    pixbuf->fill(rgba);
    gchar* buffer = nullptr;
    gsize size = 0;
    pixbuf->save_to_buffer(buffer, size, "png");
    // Copied by length, since PNG data contains zero bytes, and before the buffer is freed.
    std::string bytes(buffer, size);
    g_free(buffer);
    return bytes;
}

}  // namespace pos::test
