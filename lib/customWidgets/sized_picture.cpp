#include "customWidgets/sized_picture.h"

#include <algorithm>

namespace pos {

const Cairo::RefPtr<Cairo::ImageSurface>& SizedPicture::at(const Glib::RefPtr<Gdk::Pixbuf>& pixbuf,
                                                           int width, int height, PictureFit fit) {
    if (surface_ && pixbuf_ == pixbuf && surface_->get_width() == width &&
        surface_->get_height() == height) {
        return surface_;
    }
    pixbuf_ = pixbuf;
    surface_ = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
    auto cr = Cairo::Context::create(surface_);
    const double scaleX = static_cast<double>(width) / pixbuf->get_width();
    const double scaleY = static_cast<double>(height) / pixbuf->get_height();
    if (fit == PictureFit::fill) {
        cr->scale(scaleX, scaleY);
    } else {
        const double scale = std::max(scaleX, scaleY);
        cr->translate((width - pixbuf->get_width() * scale) / 2,
                      (height - pixbuf->get_height() * scale) / 2);
        cr->scale(scale, scale);
    }
    Gdk::Cairo::set_source_pixbuf(cr, pixbuf, 0, 0);
    // Scaled up, the edges would otherwise blend with the transparent outside of the picture.
    cr->get_source()->set_extend(Cairo::EXTEND_PAD);
    cr->paint();
    return surface_;
}

}  // namespace pos
