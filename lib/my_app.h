#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>

#include "async/clock.h"
#include "async/lifetime_guard.h"
#include "async/task.h"
#include "customWidgets/database_health_bar.h"
#include "engine/app_frame.h"
#include "engine/screen_context.h"
#include "flows/app_services.h"
#include "helper/app_localizations.h"
#include "providers/state_scope.h"

namespace pos {

// The root view: builds the till's services and shared state once, holds the translations and
// the application frame with its navigator, and hands every screen its context. The first
// screen is shown once the translations are in.
class MyApp : public Gtk::Box {
  public:
    static constexpr const char* kTitle = "Ralmo POS";

    // Builds the first screen once the translations are in.
    using FirstScreen = std::function<std::unique_ptr<Gtk::Widget>(ScreenContext&)>;
    using MakeServices = std::function<std::shared_ptr<AppServices>()>;

    struct Options {
        // Empty: the splash.
        FirstScreen firstScreen;
        // Made on first use, so the first frame waits for no file, database or network.
        MakeServices services = &AppServices::standard;
        Clock* clock = &systemClock();
    };

    MyApp();
    explicit MyApp(Options options);
    ~MyApp() override;

    // Fails when the services cannot be made (a data folder or database that cannot be had).
    AppServices& services();
    StateScope& scope() { return scope_; }
    template <typename T>
    T& read() {
        return scope_.get<T>();
    }

    AppFrame& frame() { return frame_; }
    ScreenContext& context() { return context_; }
    // The loaded translation table (texts are their keys until it has loaded).
    const AppLocalizations& localizations() const { return *localizations_; }

  private:
    Task<void> loadTranslationsThenShowFirstScreen();
    void quitOnceScreenDrawn(std::string screenName);
    bool afterDraw(const Cairo::RefPtr<Cairo::Context>& cr);
    // Closing the window waits for a sale being placed.
    void watchWindowClose();
    bool onWindowDelete(GdkEventAny* event);
    bool placing();

    Options options_;
    std::shared_ptr<AppServices> services_;
    StateScope scope_;
    // Above the screens while writes fail.
    DatabaseHealthBar healthBar_;
    AppFrame frame_;
    std::shared_ptr<AppLocalizations> localizations_;
    ScreenContext context_;
    std::string quitAtScreen_;
    sigc::connection windowDelete_;
    sigc::connection closeOncePlaced_;
    LifetimeGuard guard_;
};

}  // namespace pos
