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

namespace pos {

void provideSharedState(StateScope& scope, std::function<AppServices&()> services) {
    scope.provide<OrderSends>([] { return std::make_unique<OrderSends>(); });
    scope.provide<OrderProvider>([services, &scope] {
        auto& app = services();
        return std::make_unique<OrderProvider>(app.database(), app.clock(),
                                               scope.get<OrderSends>());
    });
    scope.provide<CartCountNotifier>([services] {
        auto& app = services();
        return std::make_unique<CartCountNotifier>(app.database(), app.clock());
    });
    scope.provide<CategoryProvider>(
        [services] { return std::make_unique<CategoryProvider>(services().database()); });
    scope.provide<CountryNotifier>([services] {
        auto countries = std::make_unique<CountryNotifier>(services().database());
        issue(countries->fetchCountryFromDb());
        return countries;
    });
    scope.provide<SearchProvider>(
        [services] { return std::make_unique<SearchProvider>(services().database()); });
    scope.provide<UserProvider>([services] {
        auto& app = services();
        return std::make_unique<UserProvider>(app.database(), app.prefs(), app.clock());
    });
    scope.provide<PaymentProvider>([] { return std::make_unique<PaymentProvider>(); });
    scope.provide<HoldCartProvider>(
        [services] { return std::make_unique<HoldCartProvider>(services().database()); });
}

}  // namespace pos
