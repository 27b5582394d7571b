/*
 * Checks which cashier UserProvider selects and how a PIN guards switching to another. The fixture
 * writes the signed-in agent to the preferences and the cashiers to a database, then opens a
 * provider that loads from both, so signIn and storeCashiers must come before openProvider. Later
 * changes to the table reach an open provider through fetchUserFromDb. Time comes from a fake
 * clock, so the lock-out can be stepped through to the second without waiting.
 */
#include "providers/user_provider.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "async/fake_clock.h"
#include "storage/memory_credential_store.h"
#include "unit/storage/database_test_support.h"

namespace pos::test {
namespace {

using namespace std::chrono_literals;
using PinCheck = UserProvider::PinCheck;

// A null PIN, the default, stands for a cashier without one. The PIN is given here in plain text;
// what is read back after storing is different.
User cashier(std::int64_t id, std::string name, Json pin = nullptr) {
    User user;
    user.id = id;
    user.name = std::move(name);
    user.posSecurityPin = std::move(pin);
    return user;
}

std::vector<std::string> names(const std::vector<User>& users) {
    std::vector<std::string> found;
    for (const auto& user : users) {
        found.push_back(user.name.value_or("?"));
    }
    return found;
}

class UserProviderTest : public DatabaseTest {
  protected:
    void signIn(std::string agentName) {
        LoginResponse agent;
        agent.agentName = std::move(agentName);
        syncWait(prefs.saveAgentData(agent));
    }

    // Replaces the whole table. Without the DELETE, cashiers of an earlier table row or shop would
    // remain and could still be selected. The database is awaited first because the statement
    // needs the users table to exist.
    void storeCashiers(const std::vector<User>& users) {
        syncWait(db().database());
        execRaw("DELETE FROM users");
        issue(db().insertUsers(users));
        settle();
    }

    std::unique_ptr<UserProvider> openProvider() {
        auto provider = std::make_unique<UserProvider>(db(), prefs, clock);
        // Lets the load started by the constructor finish; the tests read cashiers() and the
        // selection right after this.
        settle();
        return provider;
    }

    // Gives nullopt both for no selection and for a selected cashier without a name.
    std::optional<std::string> selectedName(const UserProvider& users) {
        return users.selectedUser() ? users.selectedUser()->name : std::nullopt;
    }

    MySharedPref prefs{
        std::make_shared<SharedPrefStore>(dir.path(), std::make_shared<MemoryCredentialStore>())};
    FakeClock clock;
};

TEST_F(UserProviderTest, TheAgentsOwnNameIsSelectedElseTheFirst) {
    const struct {
        const char* agent;
        std::vector<User> cashiers;
        std::optional<std::string> selected;
    } cases[] = {
        {"Tom Lake", {cashier(1, "Ann Berg"), cashier(2, "Tom Lake")}, "Tom Lake"},
        {"Nobody", {cashier(1, "Ann Berg"), cashier(2, "Tom Lake")}, "Ann Berg"},
        // The last of two with the agent's name.
        {"Tom Lake",
         {cashier(1, "Tom Lake"), cashier(2, "Ann Berg"), cashier(3, "Tom Lake")},
         "Tom Lake"},
        {"Tom Lake", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.agent);
        signIn(c.agent);
        storeCashiers(c.cashiers);
        auto users = openProvider();
        ASSERT_TRUE(users->cashiers());
        EXPECT_EQ(names(*users->cashiers()), names(c.cashiers));
        EXPECT_EQ(selectedName(*users), c.selected);
        // Both candidates are called Tom Lake, so the name check above cannot tell them apart; the
        // id shows that the last one won.
        if (c.selected && c.cashiers.size() == 3) {
            EXPECT_EQ(users->selectedUser()->id, 3);
        }
    }
}

TEST_F(UserProviderTest, AReloadForAnotherShopDropsTheCashierNotInIt) {
    signIn("Casey Cashier");
    storeCashiers({cashier(1, "Ann Berg"), cashier(2, "Tom Lake")});
    auto users = openProvider();
    users->setSelectedUser(users->cashiers()->at(1));
    ASSERT_EQ(selectedName(*users), "Tom Lake");

    // Same shop again: the cashier chosen by hand stays.
    syncWait(users->fetchUserFromDb());
    EXPECT_EQ(selectedName(*users), "Tom Lake");

    // Another shop without Tom Lake: he must not book its orders.
    storeCashiers({cashier(7, "Maria Lopez"), cashier(8, "Ann Berg")});
    syncWait(users->fetchUserFromDb());
    // The signed-in agent is not in this table either, so the choice falls to the first cashier.
    EXPECT_EQ(selectedName(*users), "Maria Lopez");

    storeCashiers({});
    syncWait(users->fetchUserFromDb());
    EXPECT_FALSE(users->selectedUser());
}

TEST_F(UserProviderTest, PinSwitchAndLockOutAfterFiveWrongPinsInARow) {
    signIn("Casey Cashier");
    storeCashiers(
        {cashier(1, "Casey Cashier"), cashier(2, "Ann Berg", "1234"), cashier(3, "Tom Lake", "")});
    auto users = openProvider();
    // Copies, taken after loading, so they carry the stored form of the PIN and do not depend on
    // the provider's list.
    const User ann = users->cashiers()->at(1);
    const User tom = users->cashiers()->at(2);
    EXPECT_TRUE(UserProvider::hasPin(ann));
    // An empty PIN counts as none, the same as null.
    EXPECT_FALSE(UserProvider::hasPin(tom));
    // Only a digest is kept.
    EXPECT_NE(ann.posSecurityPin, "1234");

    // Four wrong, then the right one: switched, and the count starts again.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(syncWait(users->switchCashier(ann, "0000")), PinCheck::WrongPin);
        EXPECT_EQ(selectedName(*users), "Casey Cashier");
    }
    EXPECT_EQ(syncWait(users->switchCashier(ann, "1234")), PinCheck::Switched);
    EXPECT_EQ(selectedName(*users), "Ann Berg");
    EXPECT_EQ(users->wrongPinsInARow(), 0);

    // A cashier without a PIN needs none.
    EXPECT_EQ(syncWait(users->switchCashier(tom, "")), PinCheck::Switched);
    EXPECT_EQ(selectedName(*users), "Tom Lake");

    // A check already running refuses a second one instead of racing it.
    auto first = users->switchCashier(ann, "0000");
    EXPECT_TRUE(users->isCheckingPin());
    EXPECT_EQ(syncWait(users->switchCashier(ann, "1234")), PinCheck::Busy);
    // This wrong PIN is the first of the five. The refused Busy call does not count, or the loop
    // below would hit the lock-out before its fourth try.
    EXPECT_EQ(syncWait(std::move(first)), PinCheck::WrongPin);

    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(syncWait(users->switchCashier(ann, "9999")), PinCheck::WrongPin);
    }
    // Five in a row: even the right PIN is refused for 30 seconds.
    EXPECT_EQ(users->lockOutRemaining(), 30s);
    EXPECT_EQ(syncWait(users->switchCashier(ann, "1234")), PinCheck::LockedOut);
    // The refused attempt just before did not restart the 30 seconds: after 29 exactly one is
    // left.
    clock.advance(29s);
    EXPECT_EQ(users->lockOutRemaining(), 1s);
    EXPECT_EQ(syncWait(users->switchCashier(ann, "1234")), PinCheck::LockedOut);
    EXPECT_EQ(selectedName(*users), "Tom Lake");
    clock.advance(1s);
    EXPECT_EQ(users->lockOutRemaining(), 0s);
    // The lock ends at 30 seconds sharp, not one tick later.
    EXPECT_EQ(syncWait(users->switchCashier(ann, "1234")), PinCheck::Switched);
    EXPECT_EQ(selectedName(*users), "Ann Berg");

    // Someone no longer in the table cannot be switched to.
    EXPECT_EQ(syncWait(users->switchCashier(cashier(99, "Gone"), "")), PinCheck::NotACashier);
    EXPECT_EQ(selectedName(*users), "Ann Berg");
}

}  // namespace
}  // namespace pos::test
