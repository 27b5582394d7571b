#pragma once

#include <gtkmm.h>

#include <memory>

#include "async/clock.h"
#include "engine/image_cache.h"
#include "engine/navigator.h"
#include "engine/snack_bar_host.h"

namespace pos {

// The application frame: the navigator with its screens and dialogs, and the snack bars over
// it. Screens reach it, and through it these services, with AppFrame::of(*this).
class AppFrame : public Gtk::Overlay {
  public:
    // Without an image cache, images are fetched through the process's HTTP transport.
    explicit AppFrame(Clock& clock = systemClock(), std::unique_ptr<ImageCache> images = nullptr);
    ~AppFrame() override;

    // The frame above the widget; throws std::logic_error when the widget is not inside one.
    static AppFrame& of(const Gtk::Widget& widget);

    Navigator& navigator() { return navigator_; }
    SnackBarHost& snackBars() { return snackBars_; }
    ImageCache& images() { return *images_; }
    Clock& clock() { return clock_; }

  private:
    Clock& clock_;
    std::unique_ptr<ImageCache> images_;
    Navigator navigator_;
    SnackBarHost snackBars_;
};

}  // namespace pos
