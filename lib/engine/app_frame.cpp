#include "engine/app_frame.h"

#include <stdexcept>

#include "networking/http_transport.h"

namespace pos {

AppFrame::AppFrame(Clock& clock, std::unique_ptr<ImageCache> images)
    : clock_(clock),
      images_(images
                  ? std::move(images)
                  : std::make_unique<ImageCache>(ImageCache::httpFetch(HttpTransport::shared()))),
      snackBars_(clock) {
    set_name("appFrame");
    get_style_context()->add_class("pos-frame");
    add(navigator_);
    add_overlay(snackBars_);
    // Taps beside the snack bar reach the screen beneath.
    set_overlay_pass_through(snackBars_, true);
    navigator_.show();
    snackBars_.show();
}

AppFrame::~AppFrame() = default;

AppFrame& AppFrame::of(const Gtk::Widget& widget) {
    for (auto* current = const_cast<Gtk::Widget*>(&widget); current;
         current = current->get_parent()) {
        if (auto* frame = dynamic_cast<AppFrame*>(current)) {
            return *frame;
        }
    }
    throw std::logic_error("the widget is not inside the application frame");
}

}  // namespace pos
