#pragma once

#include <optional>
#include <string>

namespace pos::backoffice {

// Amounts travel as texts: shortest form that reads back as the same number, "3.0" for whole.
std::string decimalText(double value);

// Rounds to cents, half away from zero.
double roundCents(double value);

// Reads a whole decimal text (no sign, no blanks); nothing when it is not one.
std::optional<long long> parseWhole(const std::string& text);

}  // namespace pos::backoffice
