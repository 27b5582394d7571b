#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "async/lifetime_guard.h"
#include "async/task.h"
#include "flows/flow_services.h"
#include "screens/splash/asset_picture.h"
#include "screens/splash/progress_ring.h"
#include "flows/splash/splash_bloc.h"

namespace pos {

// The first screen: the logo while the start-up data comes in, then the login screen or, for a
// cashier still logged in, the shop list. A failed start shows the error with a retry button.
class SplashPage : public Gtk::Overlay {
  public:
    static constexpr int kLogoTop = 200;
    static constexpr int kWideLogo = 248;
    static constexpr int kNarrowLogo = 148;
    static constexpr int kSpinnerBottom = 100;
    // Screens up to this width show the smaller logo.
    static constexpr int kNarrowUpTo = 600;
    static constexpr const char* kRetry = "Retry";

    // What the page's flow works with, made once the splash has been drawn: the first frame
    // waits for no settings, preferences, database or network.
    using Services = std::function<FlowServices()>;

    explicit SplashPage(Services services = &FlowServices::standard);
    explicit SplashPage(FlowServices services);
    ~SplashPage() override;

  protected:
    void on_hierarchy_changed(Gtk::Widget* previousToplevel) override;

  private:
    bool onFirstDraw(const Cairo::RefPtr<Cairo::Context>& cr);
    void startFlow();
    void onResponse(const Response<SplashResponse>& response);
    void showError(const std::string& message);
    void clearError();
    bool placeChild(Gtk::Widget* child, Gdk::Rectangle& allocation);
    Task<void> route();

    Services makeServices_;
    std::optional<FlowServices> services_;
    std::unique_ptr<SplashBloc> bloc_;
    Gtk::EventBox background_;
    AssetPicture logo_;
    ProgressRing spinner_;
    std::unique_ptr<Gtk::Box> errorBox_;
    bool listening_ = false;
    bool routed_ = false;
    sigc::connection firstDraw_;
    sigc::connection starting_;
    sigc::connection routing_;
    LifetimeGuard guard_;
};

}  // namespace pos
