#pragma once

#include <gtkmm.h>

#include <memory>
#include <string>
#include <vector>

#include "customWidgets/windowless_drawing_area.h"

namespace rlottie {
class Animation;
}

namespace pos {

// A looping animation from the bundle (a key such as "assets/lottie/loading.json") in a box of
// the given size. It plays only while shown and while animations are on; otherwise it holds
// its first frame.
class LottieView : public WindowlessDrawingArea {
  public:
    LottieView(const std::string& assetKey, int width, int height);
    ~LottieView() override;

    bool loaded() const { return animation_ != nullptr; }
    bool playing() const { return tickId_ != 0; }
    std::size_t frame() const { return frame_; }

  protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
    void on_map() override;
    void on_unmap() override;

  private:
    bool onTick(const Glib::RefPtr<Gdk::FrameClock>& clock);
    void stop();

    std::unique_ptr<rlottie::Animation> animation_;
    std::vector<std::uint32_t> pixels_;
    std::size_t frame_ = 0;
    gint64 startedAt_ = -1;
    guint tickId_ = 0;
};

}  // namespace pos
