#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace pos {

// A black-and-white picture as a receipt printer takes it: rows of (width + 7) / 8 bytes, the
// leftmost pixel in the highest bit, 1 for black.
struct MonoImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bits;

    int bytesPerRow() const { return (width + 7) / 8; }

    // The PNG file stretched to the given size on white; pixels darker than mid-grey are black.
    // Throws when the file cannot be read.
    static MonoImage fromPng(const std::filesystem::path& file, int width, int height);
};

}  // namespace pos
