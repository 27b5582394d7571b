#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "async/task.h"
#include "models/loginModel/login_response.h"
#include "models/loginModel/pos_config.h"
#include "models/loginModel/session.h"
#include "models/splash/splash_response.h"
#include "storage/shared_pref_store.h"

namespace pos {

// The till's persistent preferences, by name and type. It keeps nothing itself: every call goes
// to the process-wide store (or the one given), so all instances are equivalent and a caller may
// create one wherever it needs it. An absent key reads as the zero value of its type. The
// operations may be issued without waiting: each one holds on to the store until it finishes.
class MySharedPref {
  public:
    static constexpr const char* kTag = "MySharedPref";

    static constexpr const char* kLoginKey = "LOGIN_KEY";
    static constexpr const char* kIsLogged = "D_IS_LOGGED";
    static constexpr const char* kOrderPrefix = "ORDER_PREFIX";
    static constexpr const char* kOrderLimit = "ORDER_LIMIT";
    static constexpr const char* kUserId = "USER_ID";
    static constexpr const char* kAgentId = "AGENT_ID";
    static constexpr const char* kAgentProfileImage = "AGEBNT_PROFILE_IMAGE";
    static constexpr const char* kAgentName = "AGENT_NAME";
    static constexpr const char* kAgentEmail = "AGENT_EMAIL";
    static constexpr const char* kAgentLang = "AGENT_LANG";
    static constexpr const char* kShopName = "SHOP_NAME";
    static constexpr const char* kShopId = "SHOP_ID";
    static constexpr const char* kCurrencySymbol = "CURRENCY_SYMBOL";
    static constexpr const char* kCurrencyPosition = "CURRENCY_POSTION";
    static constexpr const char* kSessionId = "SESSION_ID";
    static constexpr const char* kLastOrderId = "LAST_ORDER_ID";
    static constexpr const char* kLoginNumber = "LOGIN_NUMBER";
    static constexpr const char* kAppOpened = "APP_OPENED";
    static constexpr const char* kConfigId = "CONFIG_ID";
    static constexpr const char* kTotalCash = "TOTAL_CASH";
    static constexpr const char* kTotalBank = "TOTAL_BANK";

    explicit MySharedPref(std::shared_ptr<SharedPrefStore> store);

    // Blocks until every pending write has finished (shutdown).
    void drain() const;

    // The login key lives in the credential store, never in the preferences file, and is never
    // logged.
    Task<std::string> getLoginKey() const;
    Task<void> setLoginKey(std::string key) const;

    Task<bool> isLoggedIn() const;
    Task<void> setIsLoggedIn() const;

    Task<std::int64_t> getUserId() const;
    Task<std::int64_t> getShopId() const;
    Task<std::int64_t> getSessionId() const;
    Task<std::int64_t> getLastOrderId() const;
    Task<void> saveLastOrderId(std::int64_t id) const;
    Task<std::int64_t> getLoginNumber() const;
    Task<std::int64_t> getConfigId() const;
    Task<void> setConfigId(std::int64_t id) const;

    Task<bool> getAppOpened() const;
    Task<void> setAppOpened(bool opened) const;

    Task<double> getTotalCash() const;
    Task<void> setTotalCash(double total) const;
    Task<double> getTotalBank() const;
    Task<void> setTotalBank(double total) const;

    Task<std::string> getsAgentName() const;
    // The shop chosen last; "" when none was.
    Task<std::string> getShopName() const;
    // The stored shop's currency; absent when no shop was ever chosen.
    Task<std::optional<std::string>> getCurrencySymbol() const;
    Task<std::string> getCurrencyPosition() const;
    // Only the agent's picture, name and e-mail are filled in.
    Task<LoginResponse> getUserData() const;

    // A field missing from the record is stored as the zero value of its key, never left out.
    Task<void> setInitalData(const SplashResponse& splash) const;
    Task<void> saveAgentData(const LoginResponse& agent) const;
    // The currency is the shop's first one; none gives empty symbol and position.
    Task<void> saveShopNameAndId(const POSConfig& shop) const;
    Task<void> saveSession(const Session& session) const;

    // Clears the whole store, not only the keys above, and the stored login key.
    Task<void> logout() const;

    // One debug-log line: the tag, "-> " and the value's text.
    static void logCustom(std::string_view text);

  private:
    std::shared_ptr<SharedPrefStore> store_;
};

}  // namespace pos
