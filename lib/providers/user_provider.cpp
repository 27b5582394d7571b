/*
 * Holds the shop's cashiers and the one now booking orders, and guards the change from one to
 * another with a PIN check. Loading refreshes the list and keeps, replaces or picks the selection.
 * switchCashier allows one check at a time, counts wrong PINs and turns too many of them into a
 * timed lock-out. Listeners are told when a check starts as well as when it ends, so a screen can
 * follow its progress.
 */
#include "providers/user_provider.h"

#include <glib.h>

#include <algorithm>
#include <utility>

#include "storage/database/pin_digest.h"

namespace pos {

namespace {

// Identity is the id alone, so a cashier who was renamed stays selected and takes over the new row
// in fetchUserFromDb.
bool sameCashier(const User& a, const User& b) {
    return a.id == b.id;
}

}  // namespace

UserProvider::UserProvider(MyDatabase& db, MySharedPref prefs, Clock& clock)
    : db_(db), prefs_(std::move(prefs)), clock_(clock) {
    issue(fetchUserFromDb());
}

Task<void> UserProvider::fetchUserFromDb() {
    auto alive = guard_.token();
    // A copy, because the provider may be gone by the time the first read returns, and the second
    // read starts before the lifetime check.
    MySharedPref prefs = prefs_;
    std::vector<User> users = co_await db_.getUsers();
    LoginResponse agent = co_await prefs.getUserData();
    if (!alive) {
        co_return;
    }
    // A cashier of the shop before this session start must not go on booking orders here.
    if (selected_) {
        auto kept = std::find_if(users.begin(), users.end(),
                                 [&](const User& user) { return sameCashier(user, *selected_); });
        if (kept == users.end()) {
            selected_.reset();
        } else {
            selected_ = *kept;
        }
    }
    if (!selected_ && !users.empty()) {
        const std::string agentName = agent.agentName.value_or("");
        // Searched from the back, so of two cashiers with the agent's name the later one is
        // picked. With no such name the first cashier is taken, and with no cashiers the selection
        // stays empty.
        auto named = std::find_if(users.rbegin(), users.rend(),
                                  [&](const User& user) { return user.name == agentName; });
        selected_ = named != users.rend() ? *named : users.front();
    }
    cashiers_ = std::move(users);
    notifyListeners();
}

// Resets the list to no value, which differs from the empty list that a load finding no cashiers
// leaves behind.
void UserProvider::forgetCashiers() {
    cashiers_.reset();
    selected_.reset();
    notifyListeners();
}

void UserProvider::setSelectedUser(std::optional<User> user) {
    selected_ = std::move(user);
    notifyListeners();
}

// The type is tested first because get_ref throws on a JSON value that is not a string. Null or a
// number therefore counts as having no PIN, and switchCashier then switches without asking for
// one.
bool UserProvider::hasPin(const User& user) {
    return user.posSecurityPin.is_string() &&
           !user.posSecurityPin.get_ref<const std::string&>().empty();
}

std::chrono::seconds UserProvider::lockOutRemaining() const {
    if (!lockedUntil_) {
        return std::chrono::seconds(0);
    }
    // Measured on the steady clock, so setting the till's time neither shortens nor lengthens a
    // lock-out. With 0.4 seconds left the result is 1.
    const auto left = *lockedUntil_ - clock_.steadyNow();
    if (left <= std::chrono::steady_clock::duration::zero()) {
        return std::chrono::seconds(0);
    }
    // Rounded up: "0 seconds left" only once it is over.
    return std::chrono::ceil<std::chrono::seconds>(left);
}

Task<UserProvider::PinCheck> UserProvider::switchCashier(User cashier, std::string pin) {
    if (checking_) {
        co_return PinCheck::Busy;
    }
    if (lockOutRemaining() > std::chrono::seconds(0)) {
        co_return PinCheck::LockedOut;
    }
    lockedUntil_.reset();
    auto alive = guard_.token();
    // Set before the first wait, so a second call arriving during the check gets Busy and cannot
    // add a parallel try.
    checking_ = true;
    notifyListeners();

    // The table's row, not the list's copy: its digest may have been written since the load.
    std::optional<User> stored;
    PinCheck outcome = PinCheck::NotACashier;
    try {
        std::vector<User> users = co_await db_.getUsers();
        auto found = std::find_if(users.begin(), users.end(),
                                  [&](const User& user) { return sameCashier(user, cashier); });
        if (found != users.end()) {
            stored = *found;
            // Right after a session start the digest may still be being made: wait for it.
            if (stored->id) {
                auto readingPin = db_.getUserPin(*stored->id);
                stored->posSecurityPin = co_await readingPin;
            }
            if (!hasPin(*stored)) {
                outcome = PinCheck::Switched;
            } else {
                const bool matches =
                    co_await checkPin(std::move(pin), stored->posSecurityPin.get<std::string>());
                outcome = matches ? PinCheck::Switched : PinCheck::WrongPin;
            }
        }
    } catch (const std::exception& error) {
        // A check that could not be made switches nobody and counts as no try.
        g_debug("PIN check failed: %s", error.what());
        // The flag must be cleared on failure too, or every later call would be answered with
        // Busy.
        if (alive) {
            checking_ = false;
            notifyListeners();
        }
        throw;
    }
    if (!alive) {
        co_return outcome;
    }
    checking_ = false;
    if (outcome == PinCheck::Switched) {
        wrongPins_ = 0;
        // A successful switch clears the count of wrong PINs. An outcome of NotACashier changes
        // neither the count nor the selection.
        selected_ = std::move(cashier);
    } else if (outcome == PinCheck::WrongPin && ++wrongPins_ >= kWrongPinsBeforeLockOut) {
        // Starting again from 0 gives the full number of tries once the lock-out is over. The
        // count goes up only for a wrong PIN, since the increment stands behind that test.
        wrongPins_ = 0;
        lockedUntil_ = clock_.steadyNow() + kLockOut;
    }
    notifyListeners();
    co_return outcome;
}

}  // namespace pos
