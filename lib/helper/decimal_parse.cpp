/*
 * Reads numbers from text independently of the process locale, loosely for stored values and
 * strictly for typed ones. The strict readers check the characters and then delegate:
 * parseTypedMoney() to parseCashierAmount(), that to parseDecimal(), and parseTypedCount() to
 * parseWhole(). Text left over after the number makes the result empty, not partial.
 */
#include "helper/decimal_parse.h"

#include <glib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace pos {

// The result points into the caller's text and is valid only as long as that is.
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::optional<double> parseDecimal(std::string_view text) {
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        // The sign is removed here and applied at the end, since from_chars refuses a leading "+".
        // A second sign then fails the first-character check.
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text == "NaN") {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (text == "Infinity") {
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    }
    // from_chars would also take "inf", "nan" and the like; only digits and "." may start.
    if (text.empty() || !(isDigit(text.front()) || text.front() == '.')) {
        return std::nullopt;
    }
    double value = 0;
    const auto* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    // Tested before the error code because from_chars reports the end of the number even when it
    // is out of range: "1e999x" is refused here, "1e999" goes on.
    if (stop != end) {
        return std::nullopt;
    }
    if (ec == std::errc::result_out_of_range) {
        // Overflow to infinity, underflow to zero, as a stored text of such a value means.
        value = g_ascii_strtod(std::string(text).c_str(), nullptr);
    } else if (ec != std::errc{}) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<double> parseCashierAmount(std::string_view text) {
    text = trimmed(text);
    std::string_view body = text;
    if (!body.empty() && body.front() == '-') {
        body.remove_prefix(1);
    }
    bool sawDigit = false;
    bool sawPoint = false;
    for (char c : body) {
        if (isDigit(c)) {
            sawDigit = true;
        } else if (c == '.' && !sawPoint) {
            sawPoint = true;
        } else {
            // Exponents, a "+", inner blanks and a second point end here. "5." and "-.5" pass,
            // while "-" and "." fail for want of a digit.
            return std::nullopt;
        }
    }
    if (!sawDigit) {
        return std::nullopt;
    }
    auto value = parseDecimal(text);
    // A long enough row of digits overflows to infinity in parseDecimal() and is refused here.
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> parseTypedMoney(std::string_view text) {
    text = trimmed(text);
    // Refused here because parseCashierAmount() would accept the minus.
    if (text.starts_with('-')) {
        return std::nullopt;
    }
    std::string pointed(text);
    if (const auto comma = pointed.find(','); comma != std::string::npos) {
        // Only the first comma is changed, so "1,234.5" becomes "1.234.5" and is refused for its
        // second point, while "1,234" reads as 1.234.
        pointed[comma] = '.';
    }
    return parseCashierAmount(pointed);
}

std::optional<std::int64_t> parseWhole(std::string_view text) {
    text = trimmed(text);
    // from_chars takes a "-" but no "+"; digits must follow either sign.
    std::string_view digits = text;
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        digits = text;
    } else if (!text.empty() && text.front() == '-') {
        // The minus is skipped only for the digit check; text keeps it for from_chars.
        digits.remove_prefix(1);
    }
    if (digits.empty() || !isDigit(digits.front())) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, value);
    // "12.0" stops at the point and 9223372036854775808 is one too large for 64 bits; both give
    // nothing.
    if (ec != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::int64_t> parseTypedCount(std::string_view text) {
    text = trimmed(text);
    if (text.empty() || !isDigit(text.front())) {
        return std::nullopt;
    }
    return parseWhole(text);
}

}  // namespace pos
