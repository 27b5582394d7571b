#pragma once

#include <cairomm/context.h>
#include <gdkmm/rgba.h>

#include <cstdint>

namespace pos {

// Channels of a 0xAARRGGBB colour as fractions.
struct Argb {
    std::uint32_t value;

    double alpha() const { return ((value >> 24) & 0xFF) / 255.0; }
    double red() const { return ((value >> 16) & 0xFF) / 255.0; }
    double green() const { return ((value >> 8) & 0xFF) / 255.0; }
    double blue() const { return (value & 0xFF) / 255.0; }

    Gdk::RGBA rgba() const {
        Gdk::RGBA colour;
        colour.set_rgba(red(), green(), blue(), alpha());
        return colour;
    }

    // `opacity` scales the colour's own alpha (fades).
    void setSource(const Cairo::RefPtr<Cairo::Context>& cr, double opacity = 1.0) const {
        cr->set_source_rgba(red(), green(), blue(), alpha() * opacity);
    }
};

}  // namespace pos
