#pragma once

#include <string>

namespace pos::backoffice {

// The check digit of the first twelve digits of an EAN-13 code.
int ean13CheckDigit(const std::string& twelveDigits);

// A full EAN-13 code: the twelve digits followed by their check digit.
std::string makeEan13(const std::string& twelveDigits);

}  // namespace pos::backoffice
