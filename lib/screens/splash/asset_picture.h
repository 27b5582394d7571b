#pragma once

#include <gtkmm.h>

#include <string>

#include "async/lifetime_guard.h"
#include "customWidgets/sized_picture.h"
#include "customWidgets/windowless_drawing_area.h"

namespace pos {

// A bundled picture drawn into whatever box its container gives it: stretched to fill the box,
// or scaled to cover it (cut at the edges, centred). It asks for no size of its own, so the
// screen alone decides its box. Pictures are decoded once per process.
class AssetPicture : public WindowlessDrawingArea {
  public:
    using Fit = PictureFit;

    AssetPicture(const std::string& assetKey, Fit fit);

    // Decodes the picture on a worker thread, so a screen shown later finds it ready; a picture
    // that is still being decoded then shows as soon as it is.
    static void preload(const std::string& assetKey);

    void setAsset(const std::string& assetKey);
    const std::string& assetKey() const { return assetKey_; }
    bool hasPicture() const { return static_cast<bool>(pixbuf_); }

  protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

  private:
    std::string assetKey_;
    Fit fit_;
    Glib::RefPtr<Gdk::Pixbuf> pixbuf_;
    SizedPicture shown_;
    LifetimeGuard guard_;
};

}  // namespace pos
