/*
 * Draws a label's initials on a coloured square with cairo and returns the PNG bytes. The drawing
 * goes to an image surface in memory, which cairo then encodes piece by piece through append()
 * into a string.
 */
#include "picture_renderer.h"

#include <cairo.h>

#include <cmath>
#include <stdexcept>

namespace pos::backoffice {

namespace {

// The first letter of the first two words.
std::string initials(const std::string& label) {
    // "Green Valley Organic" gives "GV". A word that starts with a non-ASCII letter adds nothing,
    // because one byte of a multi-byte UTF-8 character would not be valid text for cairo.
    std::string result;
    bool wordStart = true;
    for (char c : label) {
        if (c == ' ') {
            wordStart = true;
        } else if (wordStart && result.size() < 2 && static_cast<unsigned char>(c) < 128) {
            result += c;
            wordStart = false;
        } else {
            wordStart = false;
        }
    }
    return result;
}

// Cairo may call this several times for one picture, so each piece is added to the end.
cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string renderPicturePng(const std::string& label, std::uint32_t seed, int size) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size, size);
    cairo_t* cr = cairo_create(surface);
    // 47 shares no factor with 360, so 360 seeds in a row give different hues: seed 1 gives
    // 47/360, seed 8 gives 376 % 360 = 16, so 16/360.
    const double hue = (seed * 47u % 360u) / 360.0;
    // A soft colour from the hue, so neighbouring tiles differ.
    cairo_set_source_rgb(cr, 0.55 + 0.35 * std::sin(hue * 6.283),
                         0.55 + 0.35 * std::sin(hue * 6.283 + 2.094),
                         0.55 + 0.35 * std::sin(hue * 6.283 + 4.189));
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size * 0.4);
    const std::string text = initials(label);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // The bearings are the distance from the text origin to the edge of the ink, so they are taken
    // off to centre the ink itself. With size 96, width 50 and x_bearing 2 the origin is at 21 and
    // the ink runs from 23 to 73.
    cairo_move_to(cr, (size - extents.width) / 2 - extents.x_bearing,
                  (size - extents.height) / 2 - extents.y_bearing);
    cairo_show_text(cr, text.c_str());
    cairo_destroy(cr);
    std::string png;
    const auto status = cairo_surface_write_to_png_stream(surface, append, &png);
    cairo_surface_destroy(surface);
    // Tested after the surface is released, so the throw leaks nothing. Cairo keeps earlier
    // surface errors in the surface, so they show up here too.
    if (status != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot encode a picture");
    }
    return png;
}

}  // namespace pos::backoffice
