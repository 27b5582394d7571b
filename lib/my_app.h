#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>

#include "async/lifetime_guard.h"
#include "async/task.h"
#include "engine/app_frame.h"
#include "helper/app_localizations.h"
#include "providers/state_scope.h"

namespace pos {

// The root view: the shared state objects above every screen, the translations, and the
// application frame with its navigator. The first screen is shown once the translations are in.
class MyApp : public Gtk::Box {
  public:
    static constexpr const char* kTitle = "Ralmo POS";

    // Builds the first screen once the translations are in.
    using FirstScreen = std::function<std::unique_ptr<Gtk::Widget>()>;

    // The till: its first screen is the splash.
    MyApp();
    // Another first screen (screen tests host the screen under test this way).
    explicit MyApp(FirstScreen firstScreen);
    ~MyApp() override;

    // The root above the given widget (every screen and dialog lies below it).
    static MyApp& of(const Gtk::Widget& widget);

    StateScope& scope() { return scope_; }
    template <typename T>
    T& read() {
        return scope_.get<T>();
    }

    AppFrame& frame() { return frame_; }
    // The loaded translation table (texts are their keys until it has loaded).
    const AppLocalizations& localizations() const { return *localizations_; }

  private:
    Task<void> loadTranslationsThenShowFirstScreen();
    void quitOnceScreenDrawn(std::string screenName);
    bool afterDraw(const Cairo::RefPtr<Cairo::Context>& cr);

    FirstScreen firstScreen_;
    StateScope scope_;
    AppFrame frame_;
    std::shared_ptr<AppLocalizations> localizations_;
    std::string quitAtScreen_;
    LifetimeGuard guard_;
};

}  // namespace pos
