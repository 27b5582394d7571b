/*
 * Holds the countries in memory for screens to read; the list stays empty until fetchCountryFromDb
 * is called and finishes, since the constructor does not start a load itself.
 */
#pragma once

#include <vector>

#include "async/lifetime_guard.h"
#include "async/task.h"
#include "models/splash/country.h"
#include "providers/change_notifier.h"
#include "storage/database/my_database.h"

namespace pos {

// The stored countries, for the customer forms.
class CountryNotifier : public ChangeNotifier {
  public:
    explicit CountryNotifier(MyDatabase& db) : db_(db) {}

    Task<void> fetchCountryFromDb();
    const std::vector<Country>& countries() const { return countries_; }

  private:
    MyDatabase& db_;
    std::vector<Country> countries_;
    LifetimeGuard guard_;
};

}  // namespace pos
