/*
 * Turns stored text into numbers. taxRate goes through storedDecimal, so unreadable tax text
 * throws there too, and only a rate that parses as non-finite becomes 0.
 */
#include "helper/stored_decimal.h"

#include <cmath>
#include <stdexcept>

#include "helper/decimal_parse.h"

namespace pos {

double storedDecimal(const std::optional<std::string>& text) {
    auto value = parseDecimal(text.value_or("0"));
    if (!value) {
        throw std::invalid_argument("not a number: " + *text);
    }
    return *value;
}

double taxRate(const std::optional<std::string>& unitTax) {
    const double rate = storedDecimal(unitTax);
    return std::isfinite(rate) ? rate : 0.0;
}

}  // namespace pos
