#pragma once

#include <gtkmm.h>

#include <chrono>
#include <functional>

namespace pos {

// False when the desktop (or a test) has turned animations off: animated views then show their
// final look at once.
bool animationsEnabled(const Gtk::Widget& widget);

// Drives a progress from 0 to 1 over the duration on the widget's frame clock and reports each
// step; with animations off, or a zero duration, it reports 1 at once.
class FadeIn {
  public:
    FadeIn(Gtk::Widget& widget, std::chrono::milliseconds duration,
           std::function<void(double)> onProgress);
    ~FadeIn();
    FadeIn(const FadeIn&) = delete;
    FadeIn& operator=(const FadeIn&) = delete;

    void start();
    double progress() const { return progress_; }

  private:
    bool onTick(const Glib::RefPtr<Gdk::FrameClock>& clock);
    void report(double progress);

    Gtk::Widget& widget_;
    std::chrono::milliseconds duration_;
    std::function<void(double)> onProgress_;
    double progress_ = 0.0;
    gint64 startedAt_ = -1;
    guint tickId_ = 0;
};

}  // namespace pos
