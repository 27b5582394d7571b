#pragma once

#include <gtkmm.h>

#include <chrono>
#include <memory>
#include <string>

#include "async/lifetime_guard.h"
#include "async/task.h"
#include "customWidgets/sized_picture.h"
#include "customWidgets/windowless_drawing_area.h"
#include "engine/fade_in.h"

namespace pos {

class ImageCache;

// A picture from the web in a box of the given size (0: no size of its own on that side). The
// bundled placeholder shows while it loads and in its place when it cannot be had; the picture
// fades in over it. The picture is stretched to fill the box.
class ImageView : public WindowlessDrawingArea {
  public:
    enum class State { loading, loaded, failed };

    static constexpr const char* kPlaceholder = "assets/images/placeholder.png";
    static constexpr std::chrono::milliseconds kFadeIn{700};

    // Loads through the given cache. Loading
    // starts when the view is first shown.
    ImageView(std::string url, int width, int height, ImageCache& cache);

    State state() const { return state_; }
    const std::string& url() const { return url_; }
    // What is drawn on top: the placeholder until a picture has arrived.
    Glib::RefPtr<Gdk::Pixbuf> shownPixbuf() const { return image_ ? image_ : placeholder_; }
    bool showingPlaceholder() const { return !image_; }

  protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
    void on_map() override;
    void get_preferred_width_vfunc(int& minimum, int& natural) const override;
    void get_preferred_height_vfunc(int& minimum, int& natural) const override;

  private:
    static Task<void> load(ImageView* self, LifetimeGuard::Token alive, ImageCache& cache,
                           std::string url);

    std::string url_;
    int width_;
    int height_;
    ImageCache& cache_;
    State state_ = State::loading;
    bool started_ = false;
    Glib::RefPtr<Gdk::Pixbuf> placeholder_;
    Glib::RefPtr<Gdk::Pixbuf> image_;
    SizedPicture imageShown_;
    double opacity_ = 0.0;
    FadeIn fade_;
    LifetimeGuard guard_;
};

}  // namespace pos
