#pragma once

#include <cstdint>

#include "models/holdCart/hold_cart_model.h"

namespace pos {

// A held cart as its row stores it: the row's own id tells apart two carts held within the
// same second, which share their date text.
struct StoredHoldCart {
    std::int64_t rowId = 0;
    HoldCartModel cart;

    bool operator==(const StoredHoldCart&) const = default;
};

}  // namespace pos
