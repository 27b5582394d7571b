/*
 * Reads the stored countries, then replaces the list and notifies listeners if the notifier still
 * exists.
 */
#include "providers/country_notifier.h"

#include <utility>

namespace pos {

Task<void> CountryNotifier::fetchCountryFromDb() {
    auto alive = guard_.token();
    std::vector<Country> stored = co_await db_.getCountries();
    if (!alive) {
        co_return;
    }
    countries_ = std::move(stored);
    notifyListeners();
}

}  // namespace pos
