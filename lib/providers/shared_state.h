#pragma once

#include <functional>

#include "flows/app_services.h"
#include "providers/state_scope.h"

namespace pos {

// Registers the creation step of each shared state object and of the flows the root owns.
// Each is made on first use, from the services of that moment.
void provideSharedState(StateScope& scope, std::function<AppServices&()> services);

}  // namespace pos
