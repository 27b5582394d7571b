#pragma once

#include <cstdint>
#include <string>

namespace pos::test {

// A black PNG of any size that stays a few kilobytes even at 8000 x 8000: one bit a pixel,
// written without decoding or allocating the picture.
std::string blackPng(std::uint32_t width, std::uint32_t height);

}  // namespace pos::test
