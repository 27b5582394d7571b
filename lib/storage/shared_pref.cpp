/*
 * Gives the till typed access to its saved settings, such as the login, shop, session and cash
 * totals. Plain values go through the shared store's typed getters and set(), while the login key
 * goes to the store's credentials and is never logged here. Getters put a default in place of a
 * missing value, and the savers write that same kind of default for absent fields. logout() clears
 * both places.
 */
#include "storage/shared_pref.h"

#include <glib.h>

#include <utility>

namespace pos {
namespace {

const char* text(bool value) {
    return value ? "true" : "false";
}

// Holds the store until both halves of the logout have finished.
Task<void> clearAll(std::shared_ptr<SharedPrefStore> store) {
    // Both halves are created before either is awaited; the parameter is this coroutine's own
    // share of the store, so the MySharedPref that asked may be gone by then.
    Task<void> values = store->clear();
    Task<void> loginKey = store->credentials().remove(MySharedPref::kLoginKey);
    co_await std::move(values);
    co_await std::move(loginKey);
}

}  // namespace

MySharedPref::MySharedPref(std::shared_ptr<SharedPrefStore> store) : store_(std::move(store)) {}

void MySharedPref::drain() const {
    store_->drain();
}

void MySharedPref::logCustom(std::string_view text) {
    // A string_view need not end in NUL, so the length is passed along; plain %s could read past
    // its end.
    g_debug("%s-> %.*s", kTag, static_cast<int>(text.size()), text.data());
}

// The key comes from the credential store, not from the plain values, and skips logCustom() so
// that it stays out of the log.
Task<std::string> MySharedPref::getLoginKey() const {
    return store_->credentials().read(kLoginKey);
}

Task<void> MySharedPref::setLoginKey(std::string key) const {
    return store_->credentials().write(kLoginKey, std::move(key));
}

// The readers finish before they return, so they never touch this object after a suspension.

Task<bool> MySharedPref::isLoggedIn() const {
    // A flag that was never saved counts as logged out.
    bool logged = store_->getBool(kIsLogged).value_or(false);
    logCustom(text(logged));
    co_return logged;
}

// Only ever saves true; logging out goes through logout(), which clears the store.
Task<void> MySharedPref::setIsLoggedIn() const {
    logCustom(text(true));
    // Hands back the store's own task instead of awaiting it, so this object is not needed once
    // the call returns. The other setters do the same.
    return store_->set({{kIsLogged, true}});
}

Task<std::int64_t> MySharedPref::getUserId() const {
    // 0 stands for "no user": saveAgentData() also writes 0 when the login carries no id, so the
    // two cases read alike.
    co_return store_->getInt(kUserId).value_or(0);
}

Task<std::int64_t> MySharedPref::getShopId() const {
    auto id = store_->getInt(kShopId).value_or(0);
    logCustom(std::to_string(id));
    co_return id;
}

Task<std::int64_t> MySharedPref::getSessionId() const {
    auto id = store_->getInt(kSessionId).value_or(0);
    logCustom(std::to_string(id));
    co_return id;
}

Task<std::int64_t> MySharedPref::getLastOrderId() const {
    auto id = store_->getInt(kLastOrderId).value_or(0);
    logCustom(std::to_string(id));
    co_return id;
}

Task<void> MySharedPref::saveLastOrderId(std::int64_t id) const {
    logCustom(std::to_string(id));
    return store_->set({{kLastOrderId, id}});
}

Task<std::int64_t> MySharedPref::getLoginNumber() const {
    // Written together with the session id by saveSession().
    auto number = store_->getInt(kLoginNumber).value_or(0);
    logCustom(std::to_string(number));
    co_return number;
}

Task<std::int64_t> MySharedPref::getConfigId() const {
    co_return store_->getInt(kConfigId).value_or(0);
}

Task<void> MySharedPref::setConfigId(std::int64_t id) const {
    return store_->set({{kConfigId, id}});
}

Task<bool> MySharedPref::getAppOpened() const {
    co_return store_->getBool(kAppOpened).value_or(false);
}

Task<void> MySharedPref::setAppOpened(bool opened) const {
    return store_->set({{kAppOpened, opened}});
}

Task<double> MySharedPref::getTotalCash() const {
    // A total that was never saved reads as 0.0, the same as one saved as zero.
    co_return store_->getDouble(kTotalCash).value_or(0.0);
}

Task<void> MySharedPref::setTotalCash(double total) const {
    return store_->set({{kTotalCash, total}});
}

Task<double> MySharedPref::getTotalBank() const {
    co_return store_->getDouble(kTotalBank).value_or(0.0);
}

Task<void> MySharedPref::setTotalBank(double total) const {
    return store_->set({{kTotalBank, total}});
}

Task<std::string> MySharedPref::getsAgentName() const {
    co_return store_->getString(kAgentName).value_or("");
}

Task<std::string> MySharedPref::getShopName() const {
    co_return store_->getString(kShopName).value_or("");
}

Task<std::optional<std::string>> MySharedPref::getCurrencySymbol() const {
    // Left optional, unlike the other text getters: no value means no shop was saved, while an
    // empty string means the saved shop had no currency or no symbol.
    co_return store_->getString(kCurrencySymbol);
}

Task<std::string> MySharedPref::getCurrencyPosition() const {
    co_return store_->getString(kCurrencyPosition).value_or("");
}

Task<LoginResponse> MySharedPref::getUserData() const {
    // Only the image, name and email are filled in. The user id, agent id and language that
    // saveAgentData() also stores keep their defaults here, so do not save this record back: it
    // would overwrite them.
    LoginResponse agent;
    agent.agentProfileImage = store_->getString(kAgentProfileImage).value_or("");
    agent.agentName = store_->getString(kAgentName).value_or("");
    agent.agentEmail = store_->getString(kAgentEmail).value_or("");
    co_return agent;
}

// Records are logged by their type only: a session carries the cashiers' PINs.

Task<void> MySharedPref::setInitalData(const SplashResponse& splash) const {
    logCustom("SplashResponse");
    // Absent fields are written as "" and 0 rather than skipped; a value from an earlier response
    // would otherwise stay in force.
    return store_->set({{kOrderPrefix, splash.orderPrefix.value_or("")},
                        {kOrderLimit, splash.sycOrderLimit.value_or(0)}});
}

Task<void> MySharedPref::saveAgentData(const LoginResponse& agent) const {
    logCustom("LoginResponse");
    // All six values go into one set() call, and absent ones overwrite what the previous agent
    // left behind.
    return store_->set({{kUserId, agent.userId.value_or(0)},
                        {kAgentId, agent.agentId.value_or(0)},
                        {kAgentProfileImage, agent.agentProfileImage.value_or("")},
                        {kAgentName, agent.agentName.value_or("")},
                        {kAgentEmail, agent.agentEmail.value_or("")},
                        {kAgentLang, agent.agentLang.value_or("")}});
}

Task<void> MySharedPref::saveShopNameAndId(const POSConfig& shop) const {
    logCustom("POSConfig");
    std::string symbol;
    std::string position;
    // Only the first currency counts. With an empty list both strings stay empty and replace the
    // previous shop's, so its symbol is not shown for this one.
    if (!shop.currency.empty()) {
        symbol = shop.currency.front().symbol.value_or("");
        position = shop.currency.front().position.value_or("");
    }
    return store_->set({{kShopName, shop.name.value_or("")},
                        {kShopId, shop.id.value_or(0)},
                        {kCurrencySymbol, symbol},
                        {kCurrencyPosition, position}});
}

Task<void> MySharedPref::saveSession(const Session& session) const {
    logCustom("Session");
    // A session without an id is saved as 0, which getSessionId() also returns when nothing was
    // saved.
    return store_->set({{kSessionId, session.sessionId.value_or(0)},
                        {kLoginNumber, session.loginNumber.value_or(0)}});
}

Task<void> MySharedPref::logout() const {
    // Passes a copy of the shared pointer, not `this`, so the logout can finish after this object
    // is gone.
    return clearAll(store_);
}

}  // namespace pos
