/*
 * Builds EAN-13 codes; both functions throw std::invalid_argument unless given exactly twelve
 * digits.
 */
#include "ean13.h"

#include <stdexcept>

namespace pos::backoffice {

int ean13CheckDigit(const std::string& twelveDigits) {
    if (twelveDigits.size() != 12) {
        throw std::invalid_argument("EAN-13 needs twelve digits");
    }
    int sum = 0;
    for (std::size_t i = 0; i < 12; ++i) {
        int digit = twelveDigits[i] - '0';
        if (digit < 0 || digit > 9) {
            throw std::invalid_argument("EAN-13 takes digits only");
        }
        sum += digit * (i % 2 == 0 ? 1 : 3);
    }
    // The outer remainder turns 10 into 0 when the sum is already a multiple of ten.
    // "123456789012" sums to 92, giving 8.
    return (10 - sum % 10) % 10;
}

std::string makeEan13(const std::string& twelveDigits) {
    return twelveDigits + static_cast<char>('0' + ean13CheckDigit(twelveDigits));
}

}  // namespace pos::backoffice
