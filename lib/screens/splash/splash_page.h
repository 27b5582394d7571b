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
    static constexpr const char* kLoginAgain = "Log in again";
    static constexpr int kLogoTop = 200;
    static constexpr int kWideLogo = 248;
    static constexpr int kNarrowLogo = 148;
    static constexpr int kSpinnerBottom = 100;
    // Screens up to this width show the smaller logo.
    static constexpr int kNarrowUpTo = 600;

    SplashPage();
    ~SplashPage() override;

  private:
    bool onFirstDraw(const Cairo::RefPtr<Cairo::Context>& cr);
    void startFlow();
    void onResponse(const Response<SplashResponse>& response);
    // The message, and under it the reason for whoever supports the shop (empty: none), with a
    // retry button where trying again can help.
    void showError(const std::string& message, const std::string& reason = "",
                   bool canRetry = true);
    void clearError();
    // A start-up request the stored login key may have broken: retrying cannot help, logging
    // in again can.
    void offerLoginAgain();
    Task<void> loginAgain();
    // A back office out of reach and a till that holds a session it can sell in: the panel
    // offers to go on offline.
    Task<void> offerOffline();
    void continueOffline(const StoredTill& till);
    // The services could not be made: the panel shows the message and the reason.
    void showStartFailure(const std::string& message, const std::string& reason);
    bool placeChild(Gtk::Widget* child, Gdk::Rectangle& allocation);
    Task<void> route();

    std::unique_ptr<SplashBloc> bloc_;
    Gtk::EventBox background_;
    AssetPicture logo_;
    ProgressRing spinner_;
    std::unique_ptr<Gtk::Box> errorBox_;
    Gtk::Label* errorReason_ = nullptr;
    bool started_ = false;
    bool routed_ = false;
    // Counts the error panels shown, so a late answer finds out its panel is gone.
    int errorPanels_ = 0;
    sigc::connection firstDraw_;
};

}  // namespace pos
