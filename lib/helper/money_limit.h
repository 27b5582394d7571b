#pragma once

#include <string>

#include "helper/settings.h"

namespace pos {

// The largest amount a money field takes. A slip of the finger (digits held down, an exponent
// pasted in) must never reach the drawer totals or the back office.
class MoneyLimit {
  public:
    explicit MoneyLimit(double largest = Settings{}.maxAmount) : largest_(largest) {}
    static MoneyLimit fromSettings(const Settings& settings) {
        return MoneyLimit(settings.maxAmount);
    }

    double largest() const { return largest_; }
    // False for infinity and NaN too.
    bool allows(double amount) const { return amount <= largest_; }
    // What the cashier is told when an amount is refused.
    std::string refusal() const;

  private:
    double largest_;
};

}  // namespace pos
