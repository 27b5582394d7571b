#pragma once

#include <cstdint>
#include <string>

namespace pos::backoffice {

// A small square PNG: a coloured tile (the colour follows the seed) with the label's initials.
std::string renderPicturePng(const std::string& label, std::uint32_t seed, int size = 96);

}  // namespace pos::backoffice
