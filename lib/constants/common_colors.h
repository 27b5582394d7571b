#pragma once

#include <cstdint>

namespace pos {

// Colours shared by the screens, as 0xAARRGGBB.
struct CommonColors {
    // The accent of primary buttons and bars.
    static constexpr std::uint32_t backgroundColor = 0xFF03A685;
    static constexpr std::uint32_t cardColor = 0xFFFFFFFF;
    static constexpr std::uint32_t selectedColor = 0xFFFFFFFF;
    static constexpr std::uint32_t unSelectedColor = 0xFFFFFFFF;
    static constexpr std::uint32_t grey = 0xFF9E9E9E;

    static constexpr std::uint32_t black = 0xFF000000;
    static constexpr std::uint32_t white = 0xFFFFFFFF;
    static constexpr std::uint32_t appBarColor = 0xFFB74093;
};

}  // namespace pos
