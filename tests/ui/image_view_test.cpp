/*
 * Shows image views on a page of the application frame and checks what they draw. The frame's
 * image cache takes its bytes from the fixture's map and counts the fetches. show() pushes a view
 * and waits until it has left the loading state and has a size; the tests then look at its state
 * and pixbuf, or at the pixels it paints. Either the picture or the placeholder has to fill the
 * same requested box.
 */
#include <gtest/gtest.h>

#include "customWidgets/image_view.h"
#include "frame_fixture.h"
#include "main_loop_until.h"
#include "plain_png.h"
#include "screenshot.h"

namespace pos::test {
namespace {

class ImageViewTest : public FrameTest {
  protected:
    ImageView& show(const std::string& url, int width = 80, int height = 60) {
        auto box = std::make_unique<Gtk::Box>();
        box->set_name("gallery");
        auto* view = Gtk::make_managed<ImageView>(url, width, height, frame->images());
        // Aligned to the start, the view keeps the size it asked for. With the default alignment
        // the box would stretch it to its own height and the size checks would fail.
        view->set_halign(Gtk::ALIGN_START);
        view->set_valign(Gtk::ALIGN_START);
        box->pack_start(*view, Gtk::PACK_SHRINK);
        box->show_all();
        // The navigator takes over the box, and the box owns the view, so the returned reference
        // holds as long as the page does.
        issue(navigator().push(std::move(box)));
        // Both conditions are needed: the view may finish loading before it is laid out, and GTK
        // reports a width of 1 for a widget without an allocation.
        EXPECT_TRUE(runUntil([&] {
            return view->state() != ImageView::State::loading && view->get_allocated_width() > 1;
        }));
        return *view;
    }

    // The colour drawn at a point of the view, as cairo's premultiplied 0xAARRGGBB.
    static std::uint32_t pixelAt(ImageView& view, int x, int y) {
        auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, view.get_allocated_width(),
                                                   view.get_allocated_height());
        auto cr = Cairo::Context::create(surface);
        gtk_widget_draw(GTK_WIDGET(view.gobj()), cr->cobj());
        // Finishes pending drawing before the memory is read directly.
        surface->flush();
        // Rows are a stride apart, counted in bytes, so the row is found in bytes first and the
        // pixel within it afterwards in 32-bit steps.
        const auto* row = surface->get_data() + y * surface->get_stride();
        return reinterpret_cast<const std::uint32_t*>(row)[x];
    }
};

TEST_F(ImageViewTest, ShowsThePlaceholderInTheImagesBoxWhenThereIsNoPicture) {
    // This fetch succeeds but its bytes are no picture, so it is the decoding that fails.
    pictures["https://shop.test/broken.png"] = "<html>not found</html>";
    pictures["https://shop.test/8000x8000.png"] = blackPng(8000, 8000);
    struct Case {
        const char* url;
        int fetched;
    };
    // An empty address, other schemes and a bare path must fail without a fetch. The http and
    // https ones are fetched once and fail later: at the server, in decoding, or at the pixel
    // limit.
    const Case cases[] = {
        {"", 0},
        {"ftp://shop.test/a.png", 0},
        {"file:///etc/passwd", 0},
        {"/images/a.png", 0},
        {"http://shop.test/unreachable.png", 1},
        {"https://shop.test/broken.png", 1},
        {"https://shop.test/8000x8000.png", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // The count belongs to the fixture and would add up over the cases, so it starts again for
        // each.
        fetches = 0;
        auto& view = show(c.url);
        EXPECT_EQ(view.state(), ImageView::State::failed);
        EXPECT_TRUE(view.showingPlaceholder());
        EXPECT_TRUE(view.shownPixbuf()) << "placeholder asset missing";
        EXPECT_EQ(view.get_allocated_width(), 80);
        EXPECT_EQ(view.get_allocated_height(), 60);
        EXPECT_EQ(fetches, c.fetched);
    }
    saveScreenshot(*window, "image_view_placeholder");
}

TEST_F(ImageViewTest, LoadedPictureIsStretchedToFillItsBox) {
    // A 2:1 picture in a 4:3 box. Keeping its shape would make it 80 x 40 and leave 10 empty rows
    // above and below, which the corner checks below would notice.
    pictures["http://shop.test/red.png"] = pngBytes(4, 2, 0xff0000ff);
    auto& view = show("http://shop.test/red.png", 80, 60);

    ASSERT_EQ(view.state(), ImageView::State::loaded);
    EXPECT_FALSE(view.showingPlaceholder());
    // The picture keeps its own size in memory; the stretching is done when it is drawn.
    EXPECT_EQ(view.shownPixbuf()->get_width(), 4);
    for (auto [x, y] : {std::pair{0, 0}, {79, 0}, {0, 59}, {79, 59}, {40, 30}}) {
        // The fixture's colour is RGBA and the surface's ARGB, so the opaque red 0xff0000ff reads
        // as 0xFFFF0000.
        EXPECT_EQ(pixelAt(view, x, y), 0xFFFF0000U) << x << "," << y;
    }
}

}  // namespace
}  // namespace pos::test
