#pragma once

#include <gtkmm.h>

#include <cstdint>

#include "customWidgets/windowless_drawing_area.h"

namespace pos {

// An indeterminate circular progress indicator: an arc turning in the given colour. Drawn by
// hand, so the first frame of the till needs no icon theme. It holds still while animations
// are off.
class ProgressRing : public WindowlessDrawingArea {
  public:
    static constexpr int kSize = 36;

    explicit ProgressRing(std::uint32_t argb);
    ~ProgressRing() override;

  protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
    void on_map() override;
    void on_unmap() override;

  private:
    bool onTick(const Glib::RefPtr<Gdk::FrameClock>& clock);
    void stop();

    std::uint32_t argb_;
    double turn_ = 0.0;
    guint tickId_ = 0;
};

}  // namespace pos
