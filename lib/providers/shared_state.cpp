#include "providers/shared_state.h"

#include "providers/cart_count_notifier.h"
#include "providers/category_provider.h"
#include "providers/country_notifier.h"
#include "providers/hold_cart_provider.h"
#include "providers/order_provider.h"
#include "providers/payment_provider.h"
#include "providers/search_provider.h"
#include "providers/user_provider.h"

namespace pos {

namespace {
template <typename T>
void provideDefault(StateScope& scope) {
    scope.provide<T>([] { return std::make_unique<T>(); });
}
}  // namespace

void provideSharedState(StateScope& scope) {
    provideDefault<OrderProvider>(scope);
    provideDefault<CartCountNotifier>(scope);
    provideDefault<CategoryProvider>(scope);
    provideDefault<CountryNotifier>(scope);
    provideDefault<SearchProvider>(scope);
    provideDefault<UserProvider>(scope);
    provideDefault<PaymentProvider>(scope);
    provideDefault<HoldCartProvider>(scope);
}

}  // namespace pos
