#pragma once

namespace pos {

class ScreenContext;

// Asks before parking the cart. A cart without a customer cannot be parked: the cashier is told
// to pick one instead.
void askToHoldCart(ScreenContext& context);

}  // namespace pos
