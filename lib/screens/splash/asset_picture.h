#pragma once

#include <gtkmm.h>

#include <string>

namespace pos {

// A bundled picture drawn into whatever box its container gives it: stretched to fill the box,
// or scaled to cover it (cut at the edges, centred). It asks for no size of its own, so the
// screen alone decides its box.
class AssetPicture : public Gtk::DrawingArea {
  public:
    enum class Fit { fill, cover };

    AssetPicture(const std::string& assetKey, Fit fit);

    void setAsset(const std::string& assetKey);
    const std::string& assetKey() const { return assetKey_; }

  protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

  private:
    std::string assetKey_;
    Fit fit_;
    Glib::RefPtr<Gdk::Pixbuf> pixbuf_;
};

}  // namespace pos
