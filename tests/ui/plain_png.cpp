/*
 * Builds a PNG in memory from its signature and three chunks, each framed with its length and
 * checksum. The pixel data is one run of zero bytes, which zlib shrinks to very little.
 */
#include "plain_png.h"

#include <gio/gio.h>

namespace pos::test {
namespace {

std::string bigEndian(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

std::uint32_t crc32Of(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            // The subtraction gives a mask of all ones when the low bit is set and zero otherwise,
            // so the polynomial is applied without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

std::string zlibOf(const std::string& raw) {
    GOutputStream* memory = g_memory_output_stream_new_resizable();
    GZlibCompressor* compressor = g_zlib_compressor_new(G_ZLIB_COMPRESSOR_FORMAT_ZLIB, 9);
    GOutputStream* out = g_converter_output_stream_new(memory, G_CONVERTER(compressor));
    g_output_stream_write_all(out, raw.data(), raw.size(), nullptr, nullptr, nullptr);
    // Closing writes out the compressor's last bytes, so it must come before the data is copied.
    g_output_stream_close(out, nullptr, nullptr);
    std::string compressed(
        static_cast<const char*>(g_memory_output_stream_get_data(G_MEMORY_OUTPUT_STREAM(memory))),
        g_memory_output_stream_get_data_size(G_MEMORY_OUTPUT_STREAM(memory)));
    g_object_unref(out);
    g_object_unref(compressor);
    g_object_unref(memory);
    return compressed;
}

}  // namespace

std::string blackPng(std::uint32_t width, std::uint32_t height) {
    auto chunk = [](const std::string& type, const std::string& data) {
        return bigEndian(data.size()) + type + data + bigEndian(crc32Of(type + data));
    };
    // One bit a pixel, greyscale. The length is given because the literal contains zero bytes.
    const std::string header = bigEndian(width) + bigEndian(height) + std::string("\1\0\0\0\0", 5);
    // Each row is a filter byte plus its bits rounded up to whole bytes: a width of 10 takes 1 + 2
    // = 3.
    const std::string rows((1 + (width + 7) / 8) * std::size_t{height}, '\0');
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) +
           chunk("IDAT", zlibOf(rows)) + chunk("IEND", "");
}

}  // namespace pos::test
