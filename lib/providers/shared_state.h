#pragma once

#include "providers/state_scope.h"

namespace pos {

// Registers the creation step of each of the eight shared state objects, in the scope's order.
void provideSharedState(StateScope& scope);

}  // namespace pos
