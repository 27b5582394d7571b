#pragma once

#include <string>

namespace pos {

// The shortest text that reads back as the same double, ".0" on whole values ("12.0", "0.15"),
// exponent form below 1e-6 and from 1e21 on ("1e-7", "1e+21"); "NaN", "Infinity", "-Infinity".
std::string numberToText(double value);

// Two decimals, the exact binary value rounded half away from zero ("0.125" gives "0.13",
// 1.005 gives "1.00"); a result that rounds to zero never shows a minus sign.
std::string twoDecimals(double value);

// The shortest text of the value rounded to the cent: a sum of prices shows as "11.22", never
// with its binary noise ("11.219999999999999"); whole values keep ".0" ("24.0").
std::string centsText(double value);

}  // namespace pos
