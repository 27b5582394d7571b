#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pos {

// The text without the blanks around it.
std::string_view trimmed(std::string_view text);

// Reads a stored or received decimal text: everything numberToText writes ("NaN" and
// "Infinity" included), plus a leading "+", ".5", "5." and exponents; blanks around are ignored.
// Values too large for a double read as infinity. Nothing when the text is not a number.
std::optional<double> parseDecimal(std::string_view text);

// Reads what a cashier typed: an optional "-", digits with at most one ".", and a finite value.
std::optional<double> parseCashierAmount(std::string_view text);

// Reads money a person typed into a cash field: digits with at most one decimal separator, a
// comma read as a point ("12,5" is 12.5), no sign; blanks around are ignored. Nothing for any
// other text, so the value is never negative, NaN or infinite.
std::optional<double> parseTypedMoney(std::string_view text);

// Reads a decimal integer (optional sign, digits only) that fits 64 bits.
std::optional<std::int64_t> parseWhole(std::string_view text);
// Reads a count a person typed: digits only, no sign; blanks around are ignored.
std::optional<std::int64_t> parseTypedCount(std::string_view text);

}  // namespace pos
