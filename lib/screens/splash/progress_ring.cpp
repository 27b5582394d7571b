/*
 * Draws a three-quarter arc whose angle follows the frame clock. Mapping the widget adds a tick
 * callback if animations are on, each tick stores the turn and queues a redraw, and unmapping or
 * destruction removes the callback.
 */
#include "screens/splash/progress_ring.h"

#include <cmath>

#include "engine/argb.h"
#include "engine/fade_in.h"

namespace pos {
namespace {
constexpr double kStroke = 4.0;
// One full turn takes this long.
constexpr double kTurnSeconds = 1.4;
}  // namespace

ProgressRing::ProgressRing(std::uint32_t argb) : argb_(argb) {
    set_size_request(kSize, kSize);
}

ProgressRing::~ProgressRing() {
    stop();
}

void ProgressRing::on_map() {
    WindowlessDrawingArea::on_map();
    if (tickId_ == 0 && animationsEnabled(*this)) {
        tickId_ = add_tick_callback(sigc::mem_fun(*this, &ProgressRing::onTick));
    }
}

void ProgressRing::on_unmap() {
    stop();
    WindowlessDrawingArea::on_unmap();
}

void ProgressRing::stop() {
    if (tickId_ != 0) {
        remove_tick_callback(tickId_);
        tickId_ = 0;
    }
}

bool ProgressRing::onTick(const Glib::RefPtr<Gdk::FrameClock>& clock) {
    const double seconds = clock->get_frame_time() / 1e6;
    // Time, not a count of ticks, sets the angle, so skipped frames do not slow it: 3.5 s / 1.4 is
    // 2.5 turns, kept as 0.5.
    turn_ = std::fmod(seconds / kTurnSeconds, 1.0);
    queue_draw();
    return true;
}

bool ProgressRing::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    const double width = get_allocated_width();
    const double height = get_allocated_height();
    // The stroke straddles the radius: in a 36 by 36 box the radius is 14 and the line reaches 16
    // of the 18 available.
    const double radius = std::min(width, height) / 2 - kStroke;
    if (radius <= 0) {
        return true;
    }
    const double start = turn_ * 2 * M_PI - M_PI / 2;
    cr->set_line_width(kStroke);
    cr->set_line_cap(Cairo::LINE_CAP_ROUND);
    Argb{argb_}.setSource(cr);
    cr->arc(width / 2, height / 2, radius, start, start + 1.5 * M_PI);
    cr->stroke();
    return true;
}

}  // namespace pos
