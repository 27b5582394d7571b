/*
 * Passes a screen's requests on to the frame, which owns none of its callers' state here: the
 * frame and the scope are held by reference and must outlive the context.
 */
#include "engine/screen_context.h"

#include "engine/app_frame.h"

namespace pos {

ScreenContext::ScreenContext(AppFrame& frame, StateScope& scope, Services services,
                             Translate translate)
    : frame_(frame),
      scope_(scope),
      services_(std::move(services)),
      translate_(std::move(translate)) {}

Navigator& ScreenContext::navigator() {
    return frame_.navigator();
}

SnackBarHost& ScreenContext::snackBars() {
    return frame_.snackBars();
}

ImageCache& ScreenContext::images() {
    return frame_.images();
}

Clock& ScreenContext::clock() {
    return frame_.clock();
}

void ScreenContext::showSnackBar(const std::string& text, SnackKind kind) {
    frame_.snackBars().showSnackBar(text, kind);
}

Task<bool> ScreenContext::confirm(ConfirmQuestion question) {
    // The qualifier is needed: inside the class the plain name finds this member, not the free
    // function.
    return pos::confirm(frame_.navigator(), std::move(question));
}

Task<Answer> ScreenContext::ask(ConfirmQuestion question) {
    return pos::ask(frame_.navigator(), std::move(question));
}

}  // namespace pos
