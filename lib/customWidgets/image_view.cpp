#include "customWidgets/image_view.h"

#include <map>
#include <utility>

#include "engine/image_cache.h"
#include "helper/asset_bundle.h"

namespace pos {
namespace {

Glib::RefPtr<Gdk::Pixbuf> placeholderPixbuf() {
    static const Glib::RefPtr<Gdk::Pixbuf> placeholder = []() -> Glib::RefPtr<Gdk::Pixbuf> {
        try {
            return Gdk::Pixbuf::create_from_file(
                AssetBundle::shared().path(ImageView::kPlaceholder).string());
        } catch (const std::exception& error) {
            g_debug("ImageView: no placeholder: %s", error.what());
        } catch (const Glib::Error& error) {
            g_debug("ImageView: no placeholder: %s", error.what().c_str());
        }
        return {};
    }();
    return placeholder;
}

// Every view of a size shares one placeholder; a few sizes are on screen at a time.
const Cairo::RefPtr<Cairo::ImageSurface>& placeholderAt(int width, int height) {
    static std::map<std::pair<int, int>, SizedPicture> bySize;
    constexpr std::size_t kSizesKept = 8;
    if (bySize.size() >= kSizesKept && !bySize.contains({width, height})) {
        bySize.clear();
    }
    return bySize[{width, height}].at(placeholderPixbuf(), width, height, PictureFit::fill);
}

}  // namespace

ImageView::ImageView(std::string url, int width, int height, ImageCache& cache)
    : url_(std::move(url)),
      width_(width),
      height_(height),
      cache_(cache),
      placeholder_(placeholderPixbuf()),
      fade_(*this, kFadeIn, [this](double progress) {
          opacity_ = progress;
          queue_draw();
      }) {
    set_name("imageView");
    get_accessible()->set_name(url_);
}

void ImageView::on_map() {
    WindowlessDrawingArea::on_map();
    if (started_) {
        return;
    }
    started_ = true;
    issue(load(this, guard_.token(), cache_, url_));
}

Task<void> ImageView::load(ImageView* self, LifetimeGuard::Token alive, ImageCache& cache,
                           std::string url) {
    Glib::RefPtr<Gdk::Pixbuf> image;
    try {
        image = co_await cache.load(url);
    } catch (const std::exception& error) {
        g_debug("ImageView: %s", error.what());
    } catch (const Glib::Error& error) {
        g_debug("ImageView: %s", error.what().c_str());
    }
    if (!alive) {
        co_return;
    }
    if (!image) {
        self->state_ = State::failed;
        self->queue_draw();
        co_return;
    }
    self->image_ = image;
    self->state_ = State::loaded;
    self->queue_resize();
    self->fade_.start();
}

bool ImageView::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    const int width = get_allocated_width();
    const int height = get_allocated_height();
    if (width <= 0 || height <= 0) {
        return true;
    }
    if ((!image_ || opacity_ < 1.0) && placeholder_) {
        cr->set_source(placeholderAt(width, height), 0, 0);
        cr->paint();
    }
    if (image_ && opacity_ > 0.0) {
        cr->set_source(imageShown_.at(image_, width, height, PictureFit::fill), 0, 0);
        cr->paint_with_alpha(opacity_);
    }
    return true;
}

void ImageView::get_preferred_width_vfunc(int& minimum, int& natural) const {
    const auto pixbuf = shownPixbuf();
    minimum = width_ > 0 ? width_ : 0;
    natural = width_ > 0 ? width_ : (pixbuf ? pixbuf->get_width() : 0);
}

void ImageView::get_preferred_height_vfunc(int& minimum, int& natural) const {
    const auto pixbuf = shownPixbuf();
    minimum = height_ > 0 ? height_ : 0;
    natural = height_ > 0 ? height_ : (pixbuf ? pixbuf->get_height() : 0);
}

}  // namespace pos
