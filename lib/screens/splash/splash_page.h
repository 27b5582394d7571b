#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "async/task.h"
#include "engine/screen.h"
#include "flows/splash/splash_bloc.h"
#include "screens/splash/asset_picture.h"
#include "screens/splash/progress_ring.h"

namespace pos {

// The first screen: the logo while the start-up data comes in, then the login screen or, for a
// cashier still logged in, the shop list. A failed start shows the error with a retry button.
class SplashPage : public Gtk::Overlay, public Screen {
  public:
    static constexpr int kLogoTop = 200;
    static constexpr int kWideLogo = 248;
    static constexpr int kNarrowLogo = 148;
    static constexpr int kSpinnerBottom = 100;
    // Screens up to this width show the smaller logo.
    static constexpr int kNarrowUpTo = 600;
    static constexpr const char* kRetry = "Retry";

    SplashPage();
    ~SplashPage() override;

  private:
    bool onFirstDraw(const Cairo::RefPtr<Cairo::Context>& cr);
    void startFlow();
    void onResponse(const Response<SplashResponse>& response);
    void showError(const std::string& message);
    void clearError();
    bool placeChild(Gtk::Widget* child, Gdk::Rectangle& allocation);
    Task<void> route();

    std::unique_ptr<SplashBloc> bloc_;
    Gtk::EventBox background_;
    AssetPicture logo_;
    ProgressRing spinner_;
    std::unique_ptr<Gtk::Box> errorBox_;
    bool started_ = false;
    bool routed_ = false;
    sigc::connection firstDraw_;
};

}  // namespace pos
