/*
 * Builds text views with different options and reads back what the inner GTK label ended up with:
 * its text, its margins and its Pango attributes. lookOf turns those attributes into plain pixels,
 * weight and 8-bit colour, so the tests can compare them with the option values.
 */
#include <gtest/gtest.h>

#include "customWidgets/text_view.h"

namespace pos::test {
namespace {

// -1 marks an attribute the label does not have, which is how a test sees that a value is left to
// the theme. For rgb, 0 is also plain black.
struct Look {
    int sizePixels = -1;
    int weight = -1;
    std::uint32_t rgb = 0;
    int alpha = -1;
};

// What the label's attributes say about the whole text.
Look lookOf(Gtk::Label& label) {
    Look look;
    PangoAttrList* list = gtk_label_get_attributes(label.gobj());
    if (!list) {
        return look;
    }
    // The iterator starts on the first range, which is enough when attributes span the whole text.
    // It has to be destroyed at the end, while the attributes it returns still belong to the list
    // and must not be freed.
    PangoAttrIterator* iterator = pango_attr_list_get_iterator(list);
    if (auto* size = pango_attr_iterator_get(iterator, PANGO_ATTR_ABSOLUTE_SIZE)) {
        // Pango stores absolute sizes in units of 1/1024 pixel: 14336 / 1024 = 14.
        look.sizePixels = reinterpret_cast<PangoAttrSize*>(size)->size / PANGO_SCALE;
    }
    if (auto* weight = pango_attr_iterator_get(iterator, PANGO_ATTR_WEIGHT)) {
        look.weight = reinterpret_cast<PangoAttrInt*>(weight)->value;
    }
    if (auto* colour = pango_attr_iterator_get(iterator, PANGO_ATTR_FOREGROUND)) {
        const auto& c = reinterpret_cast<PangoAttrColor*>(colour)->color;
        // Pango channels have 16 bits and the upper eight are kept: red 0x0303, green 0xA6A6 and
        // blue 0x8585 become 0x03A685.
        look.rgb = (c.red >> 8) << 16 | (c.green >> 8) << 8 | (c.blue >> 8);
    }
    if (auto* alpha = pango_attr_iterator_get(iterator, PANGO_ATTR_FOREGROUND_ALPHA)) {
        look.alpha = reinterpret_cast<PangoAttrInt*>(alpha)->value >> 8;
    }
    pango_attr_iterator_destroy(iterator);
    return look;
}

TEST(TextViewTest, DefaultsAreOneBlackLineOf14WithoutMarginsOrFill) {
    TextView view("Total");
    auto& label = view.label();

    EXPECT_EQ(label.get_text(), "Total");
    EXPECT_FALSE(label.get_line_wrap());
    EXPECT_EQ(label.get_ellipsize(), Pango::ELLIPSIZE_END);
    for (auto margin :
         {view.get_margin_start(), view.get_margin_top(), view.get_margin_end(),
          view.get_margin_bottom(), label.get_margin_start(), label.get_margin_top()}) {
        EXPECT_EQ(margin, 0);
    }
    const auto look = lookOf(label);
    EXPECT_EQ(look.sizePixels, 14);
    EXPECT_EQ(look.weight, 400);
    EXPECT_EQ(look.rgb, 0x000000U);
    EXPECT_EQ(look.alpha, 0xFF);
    EXPECT_FALSE(view.options().backgroundColor);
    EXPECT_EQ(label.get_xalign(), 0.0F);
}

TEST(TextViewTest, LinesBeyondMaxlineAreCutWithAnEllipsis) {
    // The ellipsis follows the last kept line directly, and appears only when lines were dropped.
    // A maxline of 0 counts as 1, so "one\ntwo" still shows its first line. text() keeps returning
    // the uncut text.
    const struct {
        const char* text;
        int maxline;
        const char* shown;
    } cases[] = {
        {"one", 1, "one"},
        {"one\ntwo\nthree", 1, "one\u2026"},
        {"one\ntwo\nthree", 2, "one\ntwo\u2026"},
        {"one\ntwo\nthree", 3, "one\ntwo\nthree"},
        {"one\ntwo", 0, "one\u2026"},
    };
    for (const auto& c : cases) {
        TextView view(c.text, {.maxline = c.maxline});
        EXPECT_EQ(view.label().get_text(), c.shown) << c.text << " / " << c.maxline;
        EXPECT_EQ(view.text(), c.text);
    }
}

TEST(TextViewTest, MarginWhenNotZeroReplacesTheFourSides) {
    // The margin of 8 wins over the 3 and the 5 given for single sides. Padding is separate: it
    // becomes the margin of the label inside the view.
    TextView uniform("a", {.margin = 8, .startMargin = 3, .bottomMargin = 5, .padding = 4});
    EXPECT_EQ(uniform.get_margin_start(), 8);
    EXPECT_EQ(uniform.get_margin_bottom(), 8);
    EXPECT_EQ(uniform.label().get_margin_top(), 4);

    TextView sides("a", {.startMargin = 3, .topMargin = 1, .endMargin = 2, .bottomMargin = 5});
    EXPECT_EQ(sides.get_margin_start(), 3);
    EXPECT_EQ(sides.get_margin_top(), 1);
    EXPECT_EQ(sides.get_margin_end(), 2);
    EXPECT_EQ(sides.get_margin_bottom(), 5);
}

TEST(TextViewTest, GivenTextStyleIsUsedAsItIs) {
    // Colours are written with alpha in the top byte, so 0xFF03A685 is opaque and its lower three
    // bytes are the rgb value.
    TextView bold("a", {.textColor = 0xFF03A685, .textSize = 20, .setBold = true});
    const auto boldLook = lookOf(bold.label());
    EXPECT_EQ(boldLook.weight, 700);
    EXPECT_EQ(boldLook.sizePixels, 20);
    EXPECT_EQ(boldLook.rgb, 0x03A685U);

    // Once a textStyle is given, the three options beside it are ignored, even for what the style
    // leaves open. 0x8A000000 is black with an alpha of 0x8A, about 54 percent.
    TextView styled("a", {.textStyle = TextStyle{.color = 0x8A000000},
                          .textColor = 0xFF03A685,
                          .textSize = 20,
                          .setBold = true});
    const auto styledLook = lookOf(styled.label());
    EXPECT_EQ(styledLook.rgb, 0x000000U);
    EXPECT_EQ(styledLook.alpha, 0x8A);
    EXPECT_EQ(styledLook.sizePixels, -1) << "size comes from the theme, not textSize";
    EXPECT_EQ(styledLook.weight, -1) << "weight comes from the theme, not setBold";
}

}  // namespace
}  // namespace pos::test
