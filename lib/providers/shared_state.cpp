#include "providers/shared_state.h"

#include "flows/orderHistory/order_sends.h"
#include "providers/cart_count_notifier.h"
#include "providers/category_provider.h"
#include "providers/country_notifier.h"
#include "providers/hold_cart_provider.h"
#include "providers/order_provider.h"
#include "providers/payment_provider.h"
#include "providers/search_provider.h"
#include "providers/user_provider.h"
#include "storage/database/my_database.h"

namespace pos {

namespace {
template <typename T>
void provideDefault(StateScope& scope) {
    scope.provide<T>([] { return std::make_unique<T>(); });
}
}  // namespace

void provideSharedState(StateScope& scope) {
    scope.provide<OrderSends>([] { return std::make_unique<OrderSends>(); });
    scope.provide<OrderProvider>([&scope] {
        return std::make_unique<OrderProvider>(MyDatabase::db(), systemClock(),
                                               scope.get<OrderSends>());
    });
    scope.provide<CartCountNotifier>(
        [] { return std::make_unique<CartCountNotifier>(MyDatabase::db(), systemClock()); });
    scope.provide<CategoryProvider>(
        [] { return std::make_unique<CategoryProvider>(MyDatabase::db()); });
    scope.provide<CountryNotifier>([] {
        auto countries = std::make_unique<CountryNotifier>(MyDatabase::db());
        issue(countries->fetchCountryFromDb());
        return countries;
    });
    scope.provide<SearchProvider>(
        [] { return std::make_unique<SearchProvider>(MyDatabase::db()); });
    scope.provide<UserProvider>([] {
        return std::make_unique<UserProvider>(MyDatabase::db(), MySharedPref(), systemClock());
    });
    provideDefault<PaymentProvider>(scope);
    provideDefault<HoldCartProvider>(scope);
}

}  // namespace pos
