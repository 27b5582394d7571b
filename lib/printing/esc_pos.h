#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "printing/mono_image.h"

namespace pos {

enum class EscAlign { Left = 0, Centre = 1, Right = 2 };

// One column of a printed row: its text, its width in characters and where the text sits.
struct EscColumn {
    std::string text;
    int width = 0;
    EscAlign align = EscAlign::Left;
};

// Builds the byte stream of a receipt printer speaking ESC/POS. Texts are UTF-8 and are printed
// in code page 858 (Western European with the euro sign); a character it lacks prints as "?".
class EscPosWriter {
  public:
    // Font sizes as the receipt is described: 24 is the printer's normal size, larger sizes
    // print in double height (the line keeps its width in characters).
    static constexpr int kMedium = 24;
    static constexpr int kLarge = 36;

    // Resets the printer and selects the code page.
    EscPosWriter& initialize();
    EscPosWriter& align(EscAlign alignment);
    EscPosWriter& fontSize(int size);
    EscPosWriter& bold(bool on);
    // The text and a line feed.
    EscPosWriter& text(std::string_view text);
    // Size, alignment and weight, then the text and a line feed.
    EscPosWriter& text(std::string_view text, int size, EscAlign alignment, bool bolded);
    // One line of columns, left aligned on the paper. A text longer than its column continues on
    // the next line inside the same column; nothing is cut off.
    EscPosWriter& row(const std::vector<EscColumn>& columns);
    // A raster picture at the current alignment.
    EscPosWriter& image(const MonoImage& picture);
    EscPosWriter& feed(int lines);
    // Feeds the paper to the cutter and cuts it.
    EscPosWriter& cut();

    const std::string& bytes() const { return bytes_; }

    // The pulse that opens a cash drawer on the printer's kick port (pin 2).
    static std::string drawerPulse();

  private:
    std::string bytes_;
};

// The printer's text for a UTF-8 text (code page 858, "?" for what it lacks).
std::string escPosText(std::string_view text);

// Characters (not bytes) of a UTF-8 text.
int characterCount(std::string_view text);

// Splits a product name for a column: while text remains, a rest of at most `width` characters
// is the last piece; a longer one gives the piece up to (not including) the last blank within
// its first `width` characters, or its first `width` characters when there is no blank there,
// and the rest, without its leading blanks, goes on. An empty name is one empty piece.
std::vector<std::string> splitName(std::string_view name, int width);

// The column widths of a receipt on paper of the given line width: the amount columns keep their
// size and the text columns take what they leave.
struct ReceiptColumns {
    int lineWidth = 48;

    static constexpr int kMinLineWidth = 24;

    // 12 characters for a price text longer than 6 characters, else 10.
    static int priceWidth(std::string_view price) { return characterCount(price) > 6 ? 12 : 10; }
    // The product name's column beside that price; names are split to this width.
    int nameWidth(std::string_view price) const { return lineWidth - priceWidth(price); }
    static constexpr int kAmountWidth = 10;
    int labelWidth() const { return lineWidth - kAmountWidth; }
    // The total's row: a narrow label and a wide amount.
    static constexpr int kTotalLabelWidth = 10;
    int totalAmountWidth() const { return lineWidth - kTotalLabelWidth; }
};

}  // namespace pos
