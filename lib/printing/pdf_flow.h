#pragma once

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace pos {

// A document laid out as one column, centred on A4 pages: a header drawn at the top of every
// page and a body that flows over as many pages as it needs. Sizes are in points.

// A text centred in the column, wrapped when it is wider.
struct PdfText {
    std::string text;
    double size = 12;
    bool money = false;
};

// A text at the column's left edge and another at its right edge; the left one wraps before it
// would run into the right one.
struct PdfRow {
    std::string left;
    std::string right;
    double size = 14;
    bool leftMoney = false;
    bool rightMoney = false;
};

struct PdfSpace {
    double height = 0;
};

// A horizontal line, indented from both sides of the column.
struct PdfDivider {
    double indent = 0;
};

// A PNG picture fitted inside a box of the column's width and this height, centred.
struct PdfImage {
    std::filesystem::path png;
    double boxHeight = 72;
};

using PdfBlock = std::variant<PdfText, PdfRow, PdfSpace, PdfDivider, PdfImage>;

struct PdfFlow {
    std::vector<PdfBlock> header;
    std::vector<PdfBlock> body;
};

struct PdfPage {
    static constexpr double kWidth = 595.28;
    static constexpr double kHeight = 841.89;
    static constexpr double kMargin = 56.69;  // 2 cm
    static constexpr double kColumn = 300;
};

// The PDF bytes of the flow. Money texts are set in the given TrueType font, so that any
// currency symbol can be drawn; the rest in the default sans-serif face. Throws when the font or
// a picture cannot be read, or cairo fails. Safe to call from any thread.
std::string renderPdf(const PdfFlow& flow, const std::filesystem::path& moneyFont);

}  // namespace pos
