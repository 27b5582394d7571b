#pragma once

#include <string>

namespace pos::backoffice {

// Salted one-way digest of a cashier password, salt and parameters in the one text.
std::string digestPassword(const std::string& password);

bool passwordMatches(const std::string& digest, const std::string& password);

}  // namespace pos::backoffice
