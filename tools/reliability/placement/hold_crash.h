#pragma once

#include <cstddef>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "placement_crash.h"

namespace pos::reliability {

// Holds carts and puts them back until killed, on the till child's data folder: each round a new
// product goes into the cart (told confirmed, by its id, once stored), then the cart is held, or
// the oldest held cart put back in its place, in turn.
[[noreturn]] void holdAndResumeUntilKilled(const TillChild& till);

// Where the goods are after the kills: each product stored once, in the cart or in one held cart.
struct HeldGoodsCheck {
    std::size_t products = 0;           // products found, in the cart or held
    std::size_t missing = 0;            // confirmed, found nowhere
    std::size_t doubled = 0;            // found in more than one place
    std::vector<std::string> problems;  // one line per fault found, for the log
};
HeldGoodsCheck checkHeldGoods(const std::filesystem::path& database,
                              const std::set<std::string>& confirmed);

}  // namespace pos::reliability
