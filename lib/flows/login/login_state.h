#pragma once

#include <sigc++/signal.h>

#include <chrono>
#include <optional>
#include <string>

#include "async/clock.h"
#include "async/lifetime_guard.h"
#include "async/task.h"
#include "flows/flow_services.h"
#include "flows/login/login_bloc.h"

namespace pos {

// What the login screen shows and how a press of its button unfolds: the two fields, the
// button shrinking to a circle, the progress indicator once the reply is late, and the button
// coming back after a refusal. Time comes from the injected clock.
class LoginState {
  public:
    static constexpr const char* kLoginLabel = "Login";
    static constexpr double kButtonWidth = 188;
    static constexpr double kButtonRadius = 8;
    static constexpr double kShrunkWidth = 30;
    static constexpr double kShrunkRadius = 100;
    static constexpr std::chrono::milliseconds kAnimation{400};
    static constexpr std::chrono::milliseconds kLoadingDelay{400};

    // The fields start with the pre-fill settings.
    LoginState(FlowServices services, std::string userName, std::string password);
    LoginState(const LoginState&) = delete;
    LoginState& operator=(const LoginState&) = delete;

    const std::string& userName() const { return userName_; }
    const std::string& password() const { return password_; }
    void setUserName(std::string text);
    void setPassword(std::string text);
    bool passwordHidden() const { return passwordHidden_; }
    void togglePasswordHidden();

    bool isLoading() const { return isLoading_; }
    const std::string& buttonLabel() const { return buttonLabel_; }
    // The animated look of the button at the clock's present time.
    double buttonWidth() const;
    double buttonRadius() const;
    bool isAnimating() const;
    // Off: the button takes its new look at once (the desktop has animations off).
    void setAnimated(bool animated) { animated_ = animated; }

    // The login button. No outcome when a field is empty or a login is already running;
    // otherwise the bloc's outcome, after the button has been restored on a refusal.
    Task<std::optional<LoginBloc::Outcome>> onLoginPressed();

    // Emitted after every change the screen draws (except the animation's own steps).
    sigc::signal<void()>& signalChanged() { return changed_; }

  private:
    struct Look {
        double width;
        double radius;
    };

    Look lookNow() const;
    void animateTo(Look target);
    void notify() { changed_.emit(); }

    Clock& clock_;
    LoginBloc bloc_;
    std::string userName_;
    std::string password_;
    bool passwordHidden_ = true;
    bool isLoading_ = false;
    std::string buttonLabel_ = kLoginLabel;
    bool animated_ = true;
    Look from_{kButtonWidth, kButtonRadius};
    Look to_{kButtonWidth, kButtonRadius};
    std::chrono::steady_clock::time_point animationStart_{};
    Timer loadingTimer_;
    sigc::signal<void()> changed_;
    LifetimeGuard guard_;
};

}  // namespace pos
