#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "async/clock.h"
#include "async/lifetime_guard.h"
#include "async/task.h"
#include "models/splash/user.h"
#include "providers/change_notifier.h"
#include "storage/database/my_database.h"
#include "storage/shared_pref.h"

namespace pos {

// Who is selling: the shop's cashiers from the local users table and the one selected, whose
// id every order carries. A switch to a cashier with a PIN needs that PIN; wrong PINs in a row
// lock the switch for a while, however often the PIN dialog is reopened.
class UserProvider : public ChangeNotifier {
  public:
    static constexpr int kWrongPinsBeforeLockOut = 5;
    static constexpr std::chrono::seconds kLockOut{30};

    enum class PinCheck {
        Switched,     // the PIN matched (or the cashier has none): now selected
        WrongPin,     // the selection is unchanged
        LockedOut,    // too many wrong PINs: not even checked
        Busy,         // another check is still running: not checked
        NotACashier,  // not in the users table: the selection is unchanged
    };

    // Starts loading the cashiers.
    UserProvider(MyDatabase& db, MySharedPref prefs, Clock& clock);

    // Loads the cashiers (again once per session start). A selected cashier stays while among
    // them, so a cashier switched in keeps selling; one who is not among them is dropped. With
    // nobody selected, the one named like the signed-in agent is selected, else the first.
    Task<void> fetchUserFromDb();
    // The logout: no cashier list, nobody selected.
    void forgetCashiers();

    // Absent until the first load.
    const std::optional<std::vector<User>>& cashiers() const { return cashiers_; }
    const std::optional<User>& selectedUser() const { return selected_; }
    void setSelectedUser(std::optional<User> user);

    // A cashier has a PIN when the table keeps something in its place.
    static bool hasPin(const User& user);

    // Switches to `cashier` when `pin` matches the stored digest; the digest is read afresh and
    // compared off the main loop.
    Task<PinCheck> switchCashier(User cashier, std::string pin);
    bool isCheckingPin() const { return checking_; }
    // Time left before PINs are checked again; zero when they are.
    std::chrono::seconds lockOutRemaining() const;
    int wrongPinsInARow() const { return wrongPins_; }

  private:
    MyDatabase& db_;
    MySharedPref prefs_;
    Clock& clock_;
    std::optional<std::vector<User>> cashiers_;
    std::optional<User> selected_;
    bool checking_ = false;
    int wrongPins_ = 0;
    std::optional<std::chrono::steady_clock::time_point> lockedUntil_;
    LifetimeGuard guard_;
};

}  // namespace pos
