#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pos {

// Reads a stored or received decimal text: everything numberToText writes ("NaN" and
// "Infinity" included), plus a leading "+", ".5", "5." and exponents; blanks around are ignored.
// Values too large for a double read as infinity. Nothing when the text is not a number.
std::optional<double> parseDecimal(std::string_view text);

// Reads what a cashier typed: an optional "-", digits with at most one ".", and a finite value.
std::optional<double> parseCashierAmount(std::string_view text);

// Reads an amount tendered on the payment screen: as parseCashierAmount, with a comma read as the
// decimal point, and only values of zero or more. Nothing for anything else ("1e999", "inf",
// "nan", "-5", "1,000.50").
std::optional<double> parseTenderedAmount(std::string_view text);

// Reads a decimal integer (optional sign, digits only) that fits 64 bits.
std::optional<std::int64_t> parseWhole(std::string_view text);

}  // namespace pos
