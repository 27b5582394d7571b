#pragma once

#include <chrono>

#include "async/clock.h"
#include "async/task.h"

namespace pos {

// Finishes after the delay has passed on the given clock.
Task<void> delay(Clock& clock, std::chrono::milliseconds duration);

}  // namespace pos
