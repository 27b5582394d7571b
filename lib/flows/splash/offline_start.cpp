/*
 * Judges whether the till can start without its back office, from what it has stored. One part
 * reads the stored state, one turns it into a verdict, and one puts the stored currency back in
 * use. Another sorts failures into back office away or present, which OfflineMode also uses to
 * tell silence from an answer.
 */
#include "flows/splash/offline_start.h"

#include <utility>

#include "helper/session_currency.h"
#include "networking/api_error.h"
#include "networking/http_error.h"

namespace pos {

// The first obstacle found is the verdict, so a till with neither login nor catalogue reports the
// login.
OfflineStart::Verdict OfflineStart::decide(const StoredTill& till) {
    if (!till.loggedIn || !till.hasLoginKey) {
        return Verdict::notLoggedIn;
    }
    if (till.openingCountPending) {
        return Verdict::openingCountPending;
    }
    // Orders carry the shop's session; amounts need its currency.
    if (till.shopId <= 0 || till.sessionId <= 0 || !till.currencySymbol) {
        return Verdict::noSession;
    }
    if (!till.hasCatalogue) {
        return Verdict::noCatalogue;
    }
    return Verdict::allowed;
}

bool OfflineStart::backOfficeOutOfReach(std::exception_ptr failure) {
    if (!failure) {
        return false;
    }
    // An exception_ptr cannot be inspected directly, so it is thrown again and sorted by type.
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const HttpError& error) {
        switch (error.kind()) {
            case HttpError::Kind::Timeout:
            case HttpError::Kind::NoConnection:
            case HttpError::Kind::Dropped:
            // Failures of no particular kind count as out of reach too.
            case HttpError::Kind::Other:
                return true;
            case HttpError::Kind::Tls:
            case HttpError::Kind::InvalidRequest:
            // The back office answered, with more than a till takes: set up wrong, not away.
            case HttpError::Kind::TooLarge:
                return false;
        }
    } catch (const ApiError& error) {
        // A gateway or a back office in trouble answers 5xx; 4xx says the till is set up wrong.
        return error.kind() == ApiError::Kind::Status && error.status() >= 500;
    } catch (...) {
    }
    // Null aside, what ends here is an exception of some other type. It counts as not out of
    // reach, so OfflineMode takes it for an answer.
    return false;
}

Task<StoredTill> OfflineStart::read(FlowServices services) {
    const MySharedPref prefs = services.prefs;
    StoredTill till;
    auto logged = prefs.isLoggedIn();
    till.loggedIn = co_await logged;
    // The key is read only for a logged-in till; otherwise hasLoginKey keeps its initial value,
    // which decide never looks at because it tests the login first.
    if (till.loggedIn) {
        auto key = prefs.getLoginKey();
        till.hasLoginKey = !(co_await key).empty();
    }
    auto opened = prefs.getAppOpened();
    till.openingCountPending = co_await opened;
    auto shop = prefs.getShopId();
    till.shopId = co_await shop;
    auto session = prefs.getSessionId();
    till.sessionId = co_await session;
    auto symbol = prefs.getCurrencySymbol();
    till.currencySymbol = co_await symbol;
    auto position = prefs.getCurrencyPosition();
    till.currencyPosition = co_await position;
    auto products = services.db.hasProducts();
    till.hasCatalogue = co_await products;
    co_return till;
}

void OfflineStart::resume(const StoredTill& till) {
    // Sets the currency for the whole session, so it belongs before amounts are shown.
    SessionCurrency::set(till.currencySymbol.value_or(""), till.currencyPosition);
}

}  // namespace pos
