#pragma once

#include <string>
#include <string_view>

#include "async/task.h"

namespace pos {

// A cashier PIN is kept only as a salted one-way digest (Argon2id; salt and parameters in the
// one text). Both calls are slow on purpose: keep them off the main loop.
std::string pinDigest(std::string_view pin);
bool pinMatchesDigest(std::string_view pin, std::string_view digest);

// What a PIN column holds while its digest is being made: unique to this call (random, so a
// marker left by an earlier run is never taken for a new one) and never a digest, so it
// matches no PIN. It is not NULL either, which would mean "no PIN".
std::string pendingPinMarker();
bool isPendingPinMarker(std::string_view stored);

// Compares a typed PIN with a stored digest on a thread of its own and completes on the main
// loop; false for an empty or malformed digest.
Task<bool> checkPin(std::string pin, std::string digest);

}  // namespace pos
