#pragma once

#include <gtkmm.h>

namespace pos {

// How a picture meets a box of another shape: stretched to fill it, or scaled to cover it (cut
// at the edges, centred).
enum class PictureFit { fill, cover };

// A picture drawn once into a surface of the box's size. Drawing a pixbuf converts and scales
// it again on every frame; views keep this surface until the box or the picture changes.
class SizedPicture {
  public:
    // The surface for this picture in a box of this size, made again only when either changed.
    const Cairo::RefPtr<Cairo::ImageSurface>& at(const Glib::RefPtr<Gdk::Pixbuf>& pixbuf, int width,
                                                 int height, PictureFit fit);

  private:
    Glib::RefPtr<Gdk::Pixbuf> pixbuf_;
    Cairo::RefPtr<Cairo::ImageSurface> surface_;
};

}  // namespace pos
