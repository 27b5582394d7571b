/*
 * Keeps asking the back office for the start-up data while the till is offline, and ends offline
 * mode on an answer. Entering schedules the first question; each unanswered one schedules the next
 * after a longer pause. A returning network skips the pause, and the asking flag keeps two
 * questions from being out at once.
 */
#include "flows/splash/offline_mode.h"

#include <glib.h>

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "flows/splash/offline_start.h"
#include "models/splash/splash_response.h"

namespace pos {

OfflineMode::OfflineMode(FlowServices services, sigc::signal<void(bool)>& connection, Pauses pauses)
    : services_(std::move(services)), pauses_(pauses), pause_(pauses.first) {
    connection_ = connection.connect([this](bool online) {
        if (!online || !offline_) {
            return;
        }
        if (asking_) {
            askAgain_ = true;
            return;
        }
        // The question goes out now, so the scheduled one is dropped.
        timer_.cancel();
        issue(ask());
    });
}

OfflineMode::~OfflineMode() {
    connection_.disconnect();
}

void OfflineMode::enter() {
    if (offline_) {
        return;
    }
    offline_ = true;
    pause_ = pauses_.first;
    notifyListeners();
    askLater();
}

void OfflineMode::askLater() {
    timer_ = services_.clock.schedule(pause_, [this] {
        if (!asking_) {
            issue(ask());
        }
    });
}

Task<void> OfflineMode::ask() {
    auto alive = guard_.token();
    FlowServices services = services_;
    // Set before the first suspension, so a network signal arriving during the wait is noted
    // instead of starting a second question.
    asking_ = true;
    bool answered = false;
    std::optional<SplashResponse> reply;
    try {
        // The start-up data asks for no login and changes nothing on the back office.
        auto client = co_await services.dio.getClient();
        reply = co_await client->splashData();
        answered = true;
    } catch (const std::exception& error) {
        // A refusal is an answer all the same: the back office is there.
        answered = !OfflineStart::backOfficeOutOfReach(std::current_exception());
        g_debug("back office asked: %s", error.what());
    }
    if (!alive) {
        co_return;
    }
    asking_ = false;
    if (!offline_) {
        co_return;
    }
    if (!answered) {
        // With the default pauses: 5, 10, 20, 40, then 60 seconds from there on.
        pause_ = std::min(pause_ * 2, pauses_.longest);
        if (std::exchange(askAgain_, false)) {
            issue(ask());
        } else {
            askLater();
        }
        co_return;
    }
    // A refusal stores nothing but still ends offline mode below.
    if (reply && reply->succeeded()) {
        // What the splash would have stored had it been answered.
        auto countries = reply->countries.value_or(std::vector<Country>{});
        issue(services.db.insertCounty(countries));
        issue(services.prefs.setInitalData(*reply));
    }
    // Cleared before the listeners run, so they already read the new state.
    offline_ = false;
    timer_.cancel();
    notifyListeners();
    back_.emit();
}

}  // namespace pos
