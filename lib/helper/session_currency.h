#pragma once

#include <string>
#include <string_view>

namespace pos {

// The currency of the running session: set from the chosen shop at each session start, empty
// until then, and never restored from the preferences.
class SessionCurrency {
  public:
    static void set(std::string symbol, std::string position);
    static const std::string& symbol();
    static const std::string& position();

    // The amount with the symbol before it when the position is "before", else after it; no blank.
    static std::string amountText(std::string_view number);
};

}  // namespace pos
