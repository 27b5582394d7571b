#pragma once

#include <functional>

#include "flows/app_services.h"
#include "providers/state_scope.h"

namespace pos {

// Registers the creation step of each of the eight shared state objects, in the scope's order.
// Each is made on first use, from the services of that moment.
void provideSharedState(StateScope& scope, std::function<AppServices&()> services);

}  // namespace pos
