/*
 * Runs a progress value from a widget's frame clock and hands each step to a callback. start
 * either jumps to the end or installs a tick callback; tickId_ is non-zero while that callback is
 * installed, so a restart or the destructor knows whether to remove it.
 */
#include "engine/fade_in.h"

#include <algorithm>

namespace pos {

bool animationsEnabled(const Gtk::Widget& widget) {
    auto settings = Gtk::Settings::get_for_screen(const_cast<Gtk::Widget&>(widget).get_screen());
    return settings && settings->property_gtk_enable_animations().get_value();
}

FadeIn::FadeIn(Gtk::Widget& widget, std::chrono::milliseconds duration,
               std::function<void(double)> onProgress)
    : widget_(widget), duration_(duration), onProgress_(std::move(onProgress)) {}

FadeIn::~FadeIn() {
    if (tickId_ != 0) {
        widget_.remove_tick_callback(tickId_);
    }
}

void FadeIn::start() {
    if (tickId_ != 0) {
        widget_.remove_tick_callback(tickId_);
        tickId_ = 0;
    }
    // Leaving here for a zero duration also keeps onTick from dividing by zero.
    if (duration_.count() <= 0 || !animationsEnabled(widget_)) {
        report(1.0);
        return;
    }
    startedAt_ = -1;
    report(0.0);
    tickId_ = widget_.add_tick_callback(sigc::mem_fun(*this, &FadeIn::onTick));
}

bool FadeIn::onTick(const Glib::RefPtr<Gdk::FrameClock>& clock) {
    const gint64 now = clock->get_frame_time();
    if (startedAt_ < 0) {
        startedAt_ = now;
    }
    // Frame times are in microseconds: 50,000 after the start is 50 ms, or 0.25 of a 200 ms fade.
    const double elapsedMs = static_cast<double>(now - startedAt_) / 1000.0;
    report(std::min(1.0, elapsedMs / static_cast<double>(duration_.count())));
    if (progress_ >= 1.0) {
        tickId_ = 0;
        return false;
    }
    return true;
}

void FadeIn::report(double progress) {
    progress_ = progress;
    onProgress_(progress);
}

}  // namespace pos
