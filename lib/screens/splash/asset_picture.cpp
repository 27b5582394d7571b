#include "screens/splash/asset_picture.h"

#include <glib.h>

#include <algorithm>

#include "helper/asset_bundle.h"

namespace pos {

AssetPicture::AssetPicture(const std::string& assetKey, Fit fit) : fit_(fit) {
    setAsset(assetKey);
}

void AssetPicture::setAsset(const std::string& assetKey) {
    if (assetKey == assetKey_ && pixbuf_) {
        return;
    }
    assetKey_ = assetKey;
    try {
        pixbuf_ = Gdk::Pixbuf::create_from_file(AssetBundle::shared().path(assetKey).string());
    } catch (const std::exception& error) {
        // A missing picture leaves the box empty; the screen still works.
        g_debug("picture %s not shown: %s", assetKey.c_str(), error.what());
        pixbuf_.reset();
    } catch (const Glib::Error& error) {
        g_debug("picture %s not shown: %s", assetKey.c_str(), error.what().c_str());
        pixbuf_.reset();
    }
    queue_draw();
}

bool AssetPicture::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    const int width = get_allocated_width();
    const int height = get_allocated_height();
    if (!pixbuf_ || width <= 0 || height <= 0) {
        return true;
    }
    const double scaleX = double(width) / pixbuf_->get_width();
    const double scaleY = double(height) / pixbuf_->get_height();
    cr->save();
    cr->rectangle(0, 0, width, height);
    cr->clip();
    if (fit_ == Fit::fill) {
        cr->scale(scaleX, scaleY);
        Gdk::Cairo::set_source_pixbuf(cr, pixbuf_, 0, 0);
    } else {
        const double scale = std::max(scaleX, scaleY);
        cr->translate((width - pixbuf_->get_width() * scale) / 2,
                      (height - pixbuf_->get_height() * scale) / 2);
        cr->scale(scale, scale);
        Gdk::Cairo::set_source_pixbuf(cr, pixbuf_, 0, 0);
    }
    cr->paint();
    cr->restore();
    return true;
}

}  // namespace pos
