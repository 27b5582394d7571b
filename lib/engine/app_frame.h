#pragma once

#include <gtkmm.h>

#include <memory>

#include "async/clock.h"
#include "engine/image_cache.h"
#include "engine/navigator.h"
#include "engine/snack_bar_host.h"

namespace pos {

// The application frame: the navigator with its screens and dialogs, and the snack bars over
// it, with the clock they run on and the pictures they show.
class AppFrame : public Gtk::Overlay {
  public:
    AppFrame(Clock& clock, std::unique_ptr<ImageCache> images);
    ~AppFrame() override;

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
