#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pos {

// Base64 of the bytes, standard alphabet with "=" padding.
std::string base64Encode(std::string_view bytes);

// The bytes of a padded standard-alphabet Base64 text; nothing when the text is not one.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace pos
