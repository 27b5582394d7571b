/*
 * Turns doubles into text in three ways that share one rule for NaN and the infinities.
 * numberToText rearranges the shortest scientific digits, twoDecimals rounds the exact decimal
 * expansion by hand, and centsText rounds arithmetically and leaves the text to numberToText.
 */
#include "helper/number_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace pos {
namespace {

std::string nonFiniteText(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    return value < 0 ? "-Infinity" : "Infinity";
}

}  // namespace

std::string numberToText(double value) {
    if (!std::isfinite(value)) {
        return nonFiniteText(value);
    }
    // Shortest round-trip digits in scientific form, e.g. "-1.2345e+02".
    std::array<char, 64> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                   std::chars_format::scientific);
    std::string_view scientific(buffer.data(), end - buffer.data());
    std::string sign;
    if (scientific.front() == '-') {
        sign = "-";
        scientific.remove_prefix(1);
    }
    const auto ePos = scientific.find('e');
    std::string digits;
    for (char c : scientific.substr(0, ePos)) {
        if (c != '.') {
            digits += c;
        }
    }
    const int exponent = std::atoi(std::string(scientific.substr(ePos + 1)).c_str());

    const double magnitude = std::fabs(value);
    // Zero is below 1e-6 too, so it is kept out here and ends up as "0.0".
    if (magnitude != 0 && (magnitude < 1e-6 || magnitude >= 1e21)) {
        std::string text = sign + digits.substr(0, 1);
        if (digits.size() > 1) {
            text += "." + digits.substr(1);
        }
        return text + (exponent < 0 ? "e-" : "e+") + std::to_string(std::abs(exponent));
    }
    // The first digit stands at place -exponent after the point: 0.0015 has digits "15" and
    // exponent -3, so two zeros go between.
    if (exponent < 0) {
        return sign + "0." + std::string(-exponent - 1, '0') + digits;
    }
    // With exponent 2 three digits are whole, so "12345" splits into "123.45"; 1200 has only "12"
    // for four places and is filled up to "1200.0".
    const auto wholeDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= wholeDigits) {
        return sign + digits + std::string(wholeDigits - digits.size(), '0') + ".0";
    }
    return sign + digits.substr(0, wholeDigits) + "." + digits.substr(wholeDigits);
}

std::string twoDecimals(double value) {
    if (!std::isfinite(value)) {
        return nonFiniteText(value);
    }
    // The exact decimal expansion of a double has at most 1074 fraction digits; the third one
    // decides, since any digit after a 5 only moves the value further from the half.
    std::array<char, 1500> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                   std::chars_format::fixed, 1074);
    std::string_view exact(buffer.data(), end - buffer.data());
    const auto point = exact.find('.');
    std::string kept(exact.substr(0, point));
    kept += exact.substr(point + 1, 2);
    // Rounding up carries through trailing nines: 9.999 keeps "999", which turns to "000", gets a
    // leading 1 and ends as "10.00".
    if (exact[point + 3] >= '5') {
        auto i = kept.size();
        while (i > 0 && kept[i - 1] == '9') {
            kept[--i] = '0';
        }
        if (i == 0) {
            kept.insert(kept.begin(), '1');
        } else {
            ++kept[i - 1];
        }
    }
    // Tested after rounding, so -0.004 gives "0.00" while -0.006 gives "-0.01".
    const bool isZero = kept.find_first_not_of('0') == std::string::npos;
    std::string text = (value < 0 && !isZero) ? "-" : "";
    return text + kept.substr(0, kept.size() - 2) + "." + kept.substr(kept.size() - 2);
}

std::string centsText(double value) {
    if (!std::isfinite(value)) {
        return nonFiniteText(value);
    }
    // Adding 0.0 turns a negative zero into a plain one: -0.001 rounds to -0.0 and would otherwise
    // show as "-0.0".
    return numberToText(std::round(value * 100) / 100 + 0.0);
}

}  // namespace pos
