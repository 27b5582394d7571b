#pragma once

#include <functional>
#include <string>

#include "async/clock.h"
#include "async/task.h"
#include "engine/confirm_dialog.h"
#include "engine/snack_bar_host.h"
#include "flows/app_services.h"
#include "providers/state_scope.h"

namespace pos {

class AppFrame;
class ImageCache;
class Navigator;

// What a screen reaches while it is shown: the navigator, snack bars, dialogs and pictures of
// the frame, the root's shared state and services, and the translations. The root makes one;
// the navigator hands it to each screen it shows.
class ScreenContext {
  public:
    using Services = std::function<AppServices&()>;
    using Translate = std::function<std::string(const std::string&)>;

    ScreenContext(AppFrame& frame, StateScope& scope, Services services, Translate translate);

    Navigator& navigator();
    SnackBarHost& snackBars();
    ImageCache& images();
    Clock& clock();

    // The services, made on first use; fails when the data folder or database cannot be had.
    AppServices& services() { return services_(); }
    FlowServices flows() { return services().flows(); }

    template <typename T>
    T& read() {
        return scope_.get<T>();
    }

    // The text of a translation key, or the key itself while the table lacks it.
    std::string translate(const std::string& key) const { return translate_(key); }

    void showSnackBar(const std::string& text, SnackKind kind = SnackKind::black);
    Task<bool> confirm(ConfirmQuestion question);
    Task<Answer> ask(ConfirmQuestion question);

  private:
    AppFrame& frame_;
    StateScope& scope_;
    Services services_;
    Translate translate_;
};

}  // namespace pos
