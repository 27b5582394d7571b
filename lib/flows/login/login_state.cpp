#include "flows/login/login_state.h"

#include <algorithm>
#include <utility>

namespace pos {
namespace {

// The standard ease curve, a cubic Bézier from (0,0) to (1,1) through (0.4,0) and (0.2,1):
// the share of the change done after the given share of the time.
double easeCurve(double timeShare) {
    constexpr double x1 = 0.4, y1 = 0.0, x2 = 0.2, y2 = 1.0;
    auto bezier = [](double p1, double p2, double t) {
        const double u = 1.0 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    };
    if (timeShare <= 0.0) {
        return 0.0;
    }
    if (timeShare >= 1.0) {
        return 1.0;
    }
    // x(t) rises monotonically on [0,1], so halving the interval always finds t.
    double low = 0.0, high = 1.0;
    for (int step = 0; step < 40; ++step) {
        const double middle = (low + high) / 2;
        (bezier(x1, x2, middle) < timeShare ? low : high) = middle;
    }
    return bezier(y1, y2, (low + high) / 2);
}

}  // namespace

LoginState::LoginState(FlowServices services, std::string userName, std::string password)
    : clock_(services.clock),
      bloc_(std::move(services)),
      userName_(std::move(userName)),
      password_(std::move(password)) {}

void LoginState::setUserName(std::string text) {
    userName_ = std::move(text);
    notify();
}

void LoginState::setPassword(std::string text) {
    password_ = std::move(text);
    notify();
}

void LoginState::togglePasswordHidden() {
    passwordHidden_ = !passwordHidden_;
    notify();
}

LoginState::Look LoginState::lookNow() const {
    if (!animated_) {
        return to_;
    }
    const double share = std::chrono::duration<double>(clock_.steadyNow() - animationStart_) /
                         std::chrono::duration<double>(kAnimation);
    const double eased = easeCurve(std::clamp(share, 0.0, 1.0));
    return {from_.width + (to_.width - from_.width) * eased,
            from_.radius + (to_.radius - from_.radius) * eased};
}

double LoginState::buttonWidth() const {
    return lookNow().width;
}

double LoginState::buttonRadius() const {
    return lookNow().radius;
}

bool LoginState::isAnimating() const {
    const bool moving = from_.width != to_.width || from_.radius != to_.radius;
    return animated_ && moving && clock_.steadyNow() - animationStart_ < kAnimation;
}

void LoginState::animateTo(Look target) {
    // A change mid-way starts from where the button is now.
    from_ = lookNow();
    to_ = target;
    animationStart_ = clock_.steadyNow();
}

Task<std::optional<LoginBloc::Outcome>> LoginState::onLoginPressed() {
    if (userName_.empty() || password_.empty() || bloc_.isBusy()) {
        co_return std::nullopt;
    }
    auto alive = guard_.token();
    buttonLabel_.clear();
    animateTo({kShrunkWidth, kShrunkRadius});
    loadingTimer_ = clock_.schedule(kLoadingDelay, [this] {
        isLoading_ = true;
        notify();
    });
    notify();

    auto outcome = co_await bloc_.handleLoginButtonClick(userName_, password_);
    if (!alive) {
        co_return outcome;
    }
    // A reply inside the delay never shows the progress indicator.
    loadingTimer_.cancel();
    if (outcome && !outcome->loggedIn) {
        isLoading_ = false;
        buttonLabel_ = kLoginLabel;
        animateTo({kButtonWidth, kButtonRadius});
        notify();
    }
    co_return outcome;
}

}  // namespace pos
