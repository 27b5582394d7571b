/*
 * Shows text in a label inside an event box that has no window of its own. The constructor turns
 * the options into margins, alignment and Pango attributes once; after that setText can change the
 * text as often as needed. Surplus lines are cut from the string before the label sees it, while
 * fitting the width is left to Pango's ellipsis. The fill is painted at draw time, beneath the
 * label.
 */
#include "customWidgets/text_view.h"

#include <cmath>

#include "engine/argb.h"

namespace pos {
namespace {

constexpr int kWeightBold = 700;
constexpr int kWeightNormal = 400;

// Keeps the first maxline lines; a cut shows as an ellipsis at the end of the last one kept.
std::string keepLines(const std::string& text, int maxline) {
    std::size_t from = 0;
    std::size_t end = 0;
    // With maxline 2, "a\nb\nc" has its breaks at 1 and 3 and keeps "a\nb" plus the ellipsis,
    // while "a\nb" runs out of breaks on the second pass and comes back whole. A maxline of 0 or
    // less counts as 1.
    for (int line = 0; line < std::max(1, maxline); ++line) {
        end = text.find('\n', from);
        if (end == std::string::npos) {
            return text;
        }
        from = end + 1;
    }
    return text.substr(0, end) + "\u2026";
}

// Rounds to the nearest whole number, halves away from zero: 2.5 becomes 3.
int pixels(double units) {
    return static_cast<int>(std::lround(units));
}

Pango::Attribute colourAttribute(std::uint32_t argb) {
    const Argb colour{argb};
    return Pango::Attribute::create_attr_foreground(static_cast<guint16>(colour.red() * 65535),
                                                    static_cast<guint16>(colour.green() * 65535),
                                                    static_cast<guint16>(colour.blue() * 65535));
}

// Pango's foreground colour carries no alpha, so opacity needs an attribute of its own, on the
// same scale: 0xFF becomes 65535.
Pango::Attribute alphaAttribute(std::uint32_t argb) {
    return Pango::Attribute::create_attr_foreground_alpha(
        static_cast<guint16>(Argb{argb}.alpha() * 65535));
}

Gtk::Justification justification(TextAlign align) {
    switch (align) {
        case TextAlign::right:
        case TextAlign::end:
            return Gtk::JUSTIFY_RIGHT;
        case TextAlign::center:
            return Gtk::JUSTIFY_CENTER;
        case TextAlign::justify:
            return Gtk::JUSTIFY_FILL;
        case TextAlign::left:
        case TextAlign::start:
            break;
    }
    return Gtk::JUSTIFY_LEFT;
}

float horizontalPosition(TextAlign align) {
    switch (align) {
        case TextAlign::right:
        case TextAlign::end:
            return 1.0F;
        case TextAlign::center:
            return 0.5F;
        case TextAlign::left:
        case TextAlign::start:
        case TextAlign::justify:
            break;
    }
    return 0.0F;
}

}  // namespace

TextView::TextView(std::string text, Options options) : options_(std::move(options)) {
    set_visible_window(false);
    if (!options_.name.empty()) {
        set_name(options_.name);
    }
    // A margin of 8 with a startMargin of 20 gives 8 on all four sides.
    const bool uniform = options_.margin != 0;
    set_margin_start(pixels(uniform ? options_.margin : options_.startMargin));
    set_margin_top(pixels(uniform ? options_.margin : options_.topMargin));
    set_margin_end(pixels(uniform ? options_.margin : options_.endMargin));
    set_margin_bottom(pixels(uniform ? options_.margin : options_.bottomMargin));

    // Padding becomes the label's own margin, which lies inside the event box, so the fill covers
    // it too.
    const int padding = pixels(options_.padding);
    label_.set_margin_start(padding);
    label_.set_margin_top(padding);
    label_.set_margin_end(padding);
    label_.set_margin_bottom(padding);
    label_.set_line_wrap(false);
    label_.set_ellipsize(Pango::ELLIPSIZE_END);

    const auto align = options_.textAlign.value_or(TextAlign::start);
    label_.set_justify(justification(align));
    // Justification only arranges lines against each other; xalign and yalign place the whole
    // block. Without an explicit alignment, TextAlign::end gives x 1.0 and y 0.5.
    const auto box = options_.alignment.value_or(BoxAlignment{horizontalPosition(align), 0.5F});
    label_.set_xalign(box.x);
    label_.set_yalign(box.y);

    applyStyle();
    add(label_);
    label_.show();
    setText(std::move(text));
}

void TextView::setText(std::string text) {
    text_ = std::move(text);
    label_.set_text(keepLines(text_, options_.maxline));
    // The full text, also when the line shown is cut.
    label_.get_accessible()->set_name(text_);
}

void TextView::applyStyle() {
    Pango::AttrList attributes;
    // insert takes a non-const reference, so the by-value parameter gives each temporary attribute
    // a name to bind to.
    auto add = [&attributes](Pango::Attribute attribute) { attributes.insert(attribute); };
    if (options_.textStyle) {
        const auto& style = *options_.textStyle;
        if (style.color) {
            add(colourAttribute(*style.color));
            add(alphaAttribute(*style.color));
        }
        if (style.size) {
            add(Pango::Attribute::create_attr_size_absolute(pixels(*style.size * PANGO_SCALE)));
        }
        if (style.weight) {
            add(Pango::Attribute::create_attr_weight(static_cast<Pango::Weight>(*style.weight)));
        }
        if (style.italic) {
            add(Pango::Attribute::create_attr_style(Pango::STYLE_ITALIC));
        }
    } else {
        add(colourAttribute(options_.textColor));
        add(alphaAttribute(options_.textColor));
        // Absolute sizes are in units of 1/PANGO_SCALE, so 14.5 becomes 14848. Scaling before
        // rounding keeps the fraction.
        add(Pango::Attribute::create_attr_size_absolute(pixels(options_.textSize * PANGO_SCALE)));
        add(Pango::Attribute::create_attr_weight(
            static_cast<Pango::Weight>(options_.setBold ? kWeightBold : kWeightNormal)));
    }
    label_.set_attributes(attributes);
}

bool TextView::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    // The fill has to come before the base handler, which draws the label; painted afterwards it
    // would cover the text.
    if (options_.backgroundColor) {
        Argb{*options_.backgroundColor}.setSource(cr);
        cr->paint();
    }
    return Gtk::EventBox::on_draw(cr);
}

}  // namespace pos
