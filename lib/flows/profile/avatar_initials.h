#pragma once

#include <optional>
#include <string>

namespace pos {

// What the profile avatar shows for the selling cashier's name: the first letter in capitals,
// then the first letter of the second word as typed, or the first letter again for a one-word
// name. Nobody selected, or a cashier without a name, shows "JD0".
std::string avatarInitials(const std::optional<std::string>& name);

}  // namespace pos
