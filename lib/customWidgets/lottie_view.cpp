#include "customWidgets/lottie_view.h"

#include <rlottie.h>

#include "engine/fade_in.h"
#include "helper/asset_bundle.h"

namespace pos {

LottieView::LottieView(const std::string& assetKey, int width, int height) {
    set_size_request(width, height);
    try {
        animation_ =
            rlottie::Animation::loadFromFile(AssetBundle::shared().path(assetKey).string());
    } catch (const AssetNotFound& missing) {
        g_debug("LottieView: %s", missing.what());
    }
    if (!animation_) {
        g_debug("LottieView: %s is not a playable animation", assetKey.c_str());
    }
}

LottieView::~LottieView() {
    stop();
}

void LottieView::on_map() {
    WindowlessDrawingArea::on_map();
    if (animation_ && tickId_ == 0 && animationsEnabled(*this)) {
        startedAt_ = -1;
        tickId_ = add_tick_callback(sigc::mem_fun(*this, &LottieView::onTick));
    }
}

void LottieView::on_unmap() {
    stop();
    WindowlessDrawingArea::on_unmap();
}

void LottieView::stop() {
    if (tickId_ != 0) {
        remove_tick_callback(tickId_);
        tickId_ = 0;
    }
}

bool LottieView::onTick(const Glib::RefPtr<Gdk::FrameClock>& clock) {
    if (!animationsEnabled(*this)) {
        tickId_ = 0;
        return false;
    }
    const gint64 now = clock->get_frame_time();
    if (startedAt_ < 0) {
        startedAt_ = now;
    }
    const double seconds = static_cast<double>(now - startedAt_) / 1e6;
    const auto frames = animation_->totalFrame();
    const auto next =
        frames == 0 ? 0 : static_cast<std::size_t>(seconds * animation_->frameRate()) % frames;
    if (next != frame_) {
        frame_ = next;
        queue_draw();
    }
    return true;
}

bool LottieView::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    if (!animation_) {
        return true;
    }
    const int scale = get_scale_factor();
    const auto width = static_cast<std::size_t>(get_allocated_width()) * scale;
    const auto height = static_cast<std::size_t>(get_allocated_height()) * scale;
    if (width == 0 || height == 0) {
        return true;
    }
    pixels_.assign(width * height, 0);
    // rlottie draws premultiplied ARGB32, the layout of a cairo image surface.
    rlottie::Surface surface(pixels_.data(), width, height, width * sizeof(std::uint32_t));
    animation_->renderSync(frame_, surface);
    auto image = Cairo::ImageSurface::create(reinterpret_cast<unsigned char*>(pixels_.data()),
                                             Cairo::FORMAT_ARGB32, static_cast<int>(width),
                                             static_cast<int>(height),
                                             static_cast<int>(width * sizeof(std::uint32_t)));
    cr->scale(1.0 / scale, 1.0 / scale);
    cr->set_source(image, 0, 0);
    cr->paint();
    return true;
}

}  // namespace pos
