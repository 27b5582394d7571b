#include "engine/app_frame.h"

namespace pos {

AppFrame::AppFrame(Clock& clock, std::unique_ptr<ImageCache> images)
    : clock_(clock), images_(std::move(images)), snackBars_(clock) {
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

}  // namespace pos
