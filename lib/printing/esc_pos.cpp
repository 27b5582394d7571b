/*
 * Turns receipt layout calls into the byte stream of an ESC/POS printer. The writer's methods
 * append to one buffer and return the writer, so calls chain; size, weight and alignment stay in
 * force until a later command changes them, which makes the order of calls matter. Columns are
 * measured, cut and padded as UTF-8 characters, and only text() converts the finished line to the
 * printer's code page.
 */
#include "printing/esc_pos.h"

#include <glib.h>

#include <algorithm>

namespace pos {
namespace {

constexpr char kEsc = '\x1b';
constexpr char kGs = '\x1d';
constexpr char kLineFeed = '\n';
// ESC t: code page 858.
constexpr char kCodePage858 = 19;

// Keeps only the low eight bits, so larger values must be split or clamped first.
std::string byte(int value) {
    return std::string(1, static_cast<char>(value));
}

// The characters from `from` on, at most `count` of them.
std::string_view characters(std::string_view text, int from, int count) {
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    const char* start = begin;
    for (int i = 0; i < from && start < end; ++i) {
        // The search returns null when the character just passed was the last one.
        start = g_utf8_find_next_char(start, end) ? g_utf8_find_next_char(start, end) : end;
    }
    const char* stop = start;
    for (int i = 0; i < count && stop < end; ++i) {
        stop = g_utf8_find_next_char(stop, end) ? g_utf8_find_next_char(stop, end) : end;
    }
    return {start, static_cast<std::size_t>(stop - start)};
}

std::string padded(std::string_view text, int width, EscAlign alignment) {
    // A text wider than the column gets no padding and is not shortened. "ab" centred in 7 has 5
    // blanks to share: 2 before and 3 after.
    const int room = std::max(width - characterCount(text), 0);
    const int before = alignment == EscAlign::Right    ? room
                       : alignment == EscAlign::Centre ? room / 2
                                                       : 0;
    return std::string(before, ' ') + std::string(text) + std::string(room - before, ' ');
}

}  // namespace

int characterCount(std::string_view text) {
    return static_cast<int>(g_utf8_strlen(text.data(), static_cast<gssize>(text.size())));
}

std::string escPosText(std::string_view text) {
    gsize written = 0;
    gchar* converted = g_convert_with_fallback(text.data(), static_cast<gssize>(text.size()),
                                               "CP858", "UTF-8", "?", nullptr, &written, nullptr);
    if (!converted) {
        // Not valid UTF-8: keep what is plain ASCII.
        std::string plain;
        for (char c : text) {
            plain += (static_cast<unsigned char>(c) < 0x80) ? c : '?';
        }
        return plain;
    }
    std::string result(converted, written);
    g_free(converted);
    return result;
}

EscPosWriter& EscPosWriter::initialize() {
    // The reset comes first, since it would undo the code page selection.
    bytes_ += std::string{kEsc, '@'} + std::string{kEsc, 't', kCodePage858};
    return *this;
}

EscPosWriter& EscPosWriter::align(EscAlign alignment) {
    // The enum's numbers are the command's own arguments, so renumbering it changes the print.
    bytes_ += std::string{kEsc, 'a'} + byte(static_cast<int>(alignment));
    return *this;
}

EscPosWriter& EscPosWriter::fontSize(int size) {
    // 0x01 doubles the height and leaves the width alone: 36 gives 0x01, while 23 and 24 give
    // 0x00.
    bytes_ += std::string{kGs, '!'} + byte(size > kMedium ? 0x01 : 0x00);
    return *this;
}

EscPosWriter& EscPosWriter::bold(bool on) {
    bytes_ += std::string{kEsc, 'E'} + byte(on ? 1 : 0);
    return *this;
}

EscPosWriter& EscPosWriter::text(std::string_view text) {
    bytes_ += escPosText(text);
    bytes_ += kLineFeed;
    return *this;
}

EscPosWriter& EscPosWriter::text(std::string_view text, int size, EscAlign alignment, bool bolded) {
    return fontSize(size).align(alignment).bold(bolded).text(text);
}

EscPosWriter& EscPosWriter::row(const std::vector<EscColumn>& columns) {
    int lines = 1;
    for (const EscColumn& column : columns) {
        if (column.width > 0) {
            const int length = characterCount(column.text);
            // Rounds up: 25 characters in a column of 10 need (25 + 9) / 10 = 3 lines. Empty
            // columns still leave one line.
            lines = std::max(lines, (length + column.width - 1) / column.width);
        }
    }
    // The padding places each text within its column; centred paper would shift lines whose
    // trailing blanks are removed.
    align(EscAlign::Left);
    for (int line = 0; line < lines; ++line) {
        std::string printed;
        for (const EscColumn& column : columns) {
            if (column.width <= 0) {
                continue;
            }
            // A column whose text has run out yields blanks, which keep the columns after it in
            // place.
            printed += padded(characters(column.text, line * column.width, column.width),
                              column.width, column.align);
        }
        // Blanks at the end of a line print nothing.
        printed.erase(printed.find_last_not_of(' ') + 1);
        text(printed);
    }
    return *this;
}

EscPosWriter& EscPosWriter::image(const MonoImage& picture) {
    // GS v 0: raster bit image, normal density.
    const int widthBytes = picture.bytesPerRow();
    bytes_ += std::string{kGs, 'v', '0', '\0'};
    // Sizes go low byte first: a height of 300 is sent as 0x2c 0x01. The printer then takes width
    // times height bytes as picture data, so the bits must match these sizes.
    bytes_ += byte(widthBytes & 0xff) + byte(widthBytes >> 8);
    bytes_ += byte(picture.height & 0xff) + byte(picture.height >> 8);
    bytes_.append(picture.bits.begin(), picture.bits.end());
    return *this;
}

EscPosWriter& EscPosWriter::feed(int lines) {
    // Without the clamp, 256 would wrap to 0 in a single byte.
    bytes_ += std::string{kEsc, 'd'} + byte(std::clamp(lines, 0, 255));
    return *this;
}

EscPosWriter& EscPosWriter::cut() {
    // GS V 66 0: feed to the cutting position, then a partial cut.
    bytes_ += std::string{kGs, 'V', 'B', '\0'};
    return *this;
}

std::string EscPosWriter::drawerPulse() {
    // ESC p 0 25 250: pin 2, 50 ms on, 500 ms off.
    return std::string{kEsc, 'p', '\0'} + byte(25) + byte(250);
}

std::vector<std::string> splitName(std::string_view name, int width) {
    std::vector<std::string> pieces;
    // With no width the loop below would never advance.
    if (width <= 0) {
        return {std::string(name)};
    }
    std::string_view rest = name;
    while (!rest.empty()) {
        if (characterCount(rest) <= width) {
            pieces.emplace_back(rest);
            break;
        }
        // For "Green Tea Box" and width 8 the head is "Green Te", so the piece is "Green" and the
        // rest "Tea Box" fits as the last one.
        const std::string_view head = characters(rest, 0, width);
        const auto blank = head.rfind(' ');
        // A blank only at the very start would make an empty piece: cut at the width instead.
        const std::size_t cut =
            (blank == std::string_view::npos || blank == 0) ? head.size() : blank;
        pieces.emplace_back(rest.substr(0, cut));
        rest.remove_prefix(cut);
        // When only blanks remain, the search finds nothing and the minimum removes them all, so
        // they make no extra piece.
        rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    }
    // A line without a name still prints its price.
    if (pieces.empty()) {
        pieces.emplace_back();
    }
    return pieces;
}

}  // namespace pos
