#pragma once

#include <cstdint>
#include <string>

namespace pos {

// The shop a cart was started at: its lines carry that shop's prices and currency.
struct CartShop {
    std::int64_t id = 0;
    std::string name;

    bool operator==(const CartShop&) const = default;
};

}  // namespace pos
