/*
 * Writes and reads numbers with to_chars and from_chars, so the result does not depend on the
 * locale.
 */
#include "decimal_text.h"

#include <charconv>
#include <cmath>

namespace pos::backoffice {

std::string decimalText(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    // 3 comes out as "3" and becomes "3.0"; "3.5" and "1e+30" stay as they are, as do infinity and
    // NaN.
    if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) {
        text += ".0";
    }
    return text;
}

double roundCents(double value) {
    return std::round(value * 100.0) / 100.0;
}

std::optional<long long> parseWhole(const std::string& text) {
    long long value = 0;
    if (text.empty()) {
        return std::nullopt;
    }
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // Refuses overflow, negative values and texts read only in part, such as "12a".
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

}  // namespace pos::backoffice
