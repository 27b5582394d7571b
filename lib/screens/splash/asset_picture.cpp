/*
 * Decodes bundled pictures and shares them between widgets through one process-wide cache. preload
 * decodes on a worker thread and posts the result to the main loop, which stores it and calls the
 * waiting widgets. setAsset takes a finished picture, joins the wait for one in progress, or
 * decodes on the spot. on_draw then paints the pixbuf fitted to the widget's current size.
 */
#include "screens/splash/asset_picture.h"

#include <glib.h>

#include <functional>
#include <map>
#include <thread>
#include <vector>

#include "async/main_loop.h"
#include "helper/asset_bundle.h"

namespace pos {
namespace {

// Decoded pictures by asset key, and those still being decoded with who waits for them.
// Main loop only.
struct PictureCache {
    std::map<std::string, Glib::RefPtr<Gdk::Pixbuf>> ready;
    std::map<std::string, std::vector<std::function<void()>>> decoding;
};

PictureCache& cache() {
    static PictureCache pictures;
    return pictures;
}

Glib::RefPtr<Gdk::Pixbuf> decodeNow(const std::string& assetKey) {
    try {
        return Gdk::Pixbuf::create_from_file(AssetBundle::shared().path(assetKey).string());
    } catch (const std::exception& error) {
        // A missing picture leaves the box empty; the screen still works.
        g_debug("picture %s not shown: %s", assetKey.c_str(), error.what());
    } catch (const Glib::Error& error) {
        g_debug("picture %s not shown: %s", assetKey.c_str(), error.what().c_str());
    }
    return {};
}

}  // namespace

void AssetPicture::preload(const std::string& assetKey) {
    auto& pictures = cache();
    if (pictures.ready.contains(assetKey) || pictures.decoding.contains(assetKey)) {
        return;
    }
    std::string path;
    try {
        path = AssetBundle::shared().path(assetKey).string();
    } catch (const std::exception& error) {
        g_debug("picture %s not preloaded: %s", assetKey.c_str(), error.what());
        return;
    }
    // The empty list marks the key as in progress before the thread starts, so a second preload
    // returns early and setAsset waits instead of decoding again.
    pictures.decoding[assetKey];
    // Only the C object crosses threads; the C++ wrapper is made on the main loop.
    std::thread([assetKey, path] {
        GdkPixbuf* decoded = gdk_pixbuf_new_from_file(path.c_str(), nullptr);
        postToMainLoop([assetKey, decoded] {
            auto& pictures = cache();
            // A failed decode gives a null pixbuf, stored as an empty entry: preload then leaves
            // the key alone, while a later setAsset tries once more.
            pictures.ready[assetKey] = Glib::wrap(decoded);
            // The key leaves the map before the callbacks run, so they meet a cache in which this
            // decode is over.
            auto waiting = std::move(pictures.decoding[assetKey]);
            pictures.decoding.erase(assetKey);
            for (auto& done : waiting) {
                done();
            }
        });
    }).detach();
}

AssetPicture::AssetPicture(const std::string& assetKey, Fit fit) : fit_(fit) {
    setAsset(assetKey);
}

void AssetPicture::setAsset(const std::string& assetKey) {
    if (assetKey == assetKey_) {
        return;
    }
    assetKey_ = assetKey;
    auto& pictures = cache();
    if (auto decoding = pictures.decoding.find(assetKey); decoding != pictures.decoding.end()) {
        pixbuf_.reset();
        decoding->second.push_back([this, alive = guard_.token(), assetKey] {
            // By now the widget may be gone or have moved on to another picture; either way this
            // result is not its to show.
            if (alive && assetKey_ == assetKey) {
                pixbuf_ = cache().ready[assetKey];
                queue_draw();
            }
        });
        return;
    }
    auto& picture = pictures.ready[assetKey];
    if (!picture) {
        picture = decodeNow(assetKey);
    }
    pixbuf_ = picture;
    queue_draw();
}

bool AssetPicture::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    const int width = get_allocated_width();
    const int height = get_allocated_height();
    if (!pixbuf_ || width <= 0 || height <= 0) {
        return true;
    }
    cr->set_source(shown_.at(pixbuf_, width, height, fit_), 0, 0);
    cr->paint();
    return true;
}

}  // namespace pos
