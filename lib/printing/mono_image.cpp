/*
 * Turns a PNG into the one-bit rows a receipt printer takes. Cairo loads the picture and stretches
 * it over a white surface of the wanted size; each pixel is then weighed for brightness and the
 * dark ones set a bit in the packed buffer.
 */
#include "printing/mono_image.h"

#include <cairo.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace pos {
namespace {
struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
}  // namespace

MonoImage MonoImage::fromPng(const std::filesystem::path& file, int width, int height) {
    Surface source(cairo_image_surface_create_from_png(file.c_str()));
    if (cairo_surface_status(source.get()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("the picture " + file.string() + " cannot be read: " +
                                 cairo_status_to_string(cairo_surface_status(source.get())));
    }
    const int sourceWidth = cairo_image_surface_get_width(source.get());
    const int sourceHeight = cairo_image_surface_get_height(source.get());

    Surface scaled(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    cairo_t* cairo = cairo_create(scaled.get());
    // White goes down first, so transparent parts of the picture come out as unprinted paper
    // rather than black.
    cairo_set_source_rgb(cairo, 1, 1, 1);
    cairo_paint(cairo);
    // An empty picture would divide by zero here; it leaves the result all white.
    if (sourceWidth > 0 && sourceHeight > 0) {
        cairo_scale(cairo, static_cast<double>(width) / sourceWidth,
                    static_cast<double>(height) / sourceHeight);
        cairo_set_source_surface(cairo, source.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_GOOD);
        cairo_paint(cairo);
    }
    cairo_destroy(cairo);
    // Drawing must be flushed before the pixels are read directly.
    cairo_surface_flush(scaled.get());

    MonoImage image;
    image.width = width;
    image.height = height;
    image.bits.assign(static_cast<std::size_t>(image.bytesPerRow()) * height, 0);
    const unsigned char* data = cairo_image_surface_get_data(scaled.get());
    const int stride = cairo_image_surface_get_stride(scaled.get());
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by cairo's stride, which may be larger than width * 4.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t{y} * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = row[x];
            const int red = (pixel >> 16) & 0xff;
            const int green = (pixel >> 8) & 0xff;
            const int blue = pixel & 0xff;
            // The weights add up to 1000, so this compares brightness with 128 in whole numbers:
            // pure red gives 76245 and is black, pure green gives 149685 and stays white.
            if (red * 299 + green * 587 + blue * 114 < 128 * 1000) {
                // For x = 10 this sets 0x20 in the row's second byte.
                image.bits[y * image.bytesPerRow() + x / 8] |= 0x80 >> (x % 8);
            }
        }
    }
    return image;
}

}  // namespace pos
