#pragma once

#include <chrono>
#include <functional>

namespace pos::test {

// Runs the main loop until the condition holds, for at most the bound; returns the condition's
// last value. The bound only keeps a broken test from hanging.
bool runUntil(const std::function<bool()>& condition,
              std::chrono::milliseconds bound = std::chrono::seconds(5));

// Runs every event that is ready, without waiting for more.
void flushMainLoop();

}  // namespace pos::test
