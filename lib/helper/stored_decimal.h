#pragma once

#include <optional>
#include <string>

namespace pos {

// A stored decimal field as a number: "0" when absent; throws std::invalid_argument when the
// text is not a number.
double storedDecimal(const std::optional<std::string>& text);

// A product's tax rate (`unitTax`) as a number. A product priced 0 carries "NaN" or "Infinity";
// such a rate counts as 0 so that no amount derived from it is NaN.
double taxRate(const std::optional<std::string>& unitTax);

}  // namespace pos
