#pragma once

#include <gtkmm.h>

#include <cstdint>
#include <optional>
#include <string>

#include "constants/common_colors.h"

namespace pos {

// Where the text sits inside its box: 0 is the start (left, top), 1 the end.
struct BoxAlignment {
    float x = 0.5F;
    float y = 0.5F;

    static constexpr BoxAlignment center() { return {0.5F, 0.5F}; }
    static constexpr BoxAlignment centerLeft() { return {0.0F, 0.5F}; }
    static constexpr BoxAlignment centerRight() { return {1.0F, 0.5F}; }
    static constexpr BoxAlignment topLeft() { return {0.0F, 0.0F}; }
    static constexpr BoxAlignment topCenter() { return {0.5F, 0.0F}; }
    static constexpr BoxAlignment bottomCenter() { return {0.5F, 1.0F}; }
};

enum class TextAlign { left, right, center, justify, start, end };

// A full text style; what it leaves unset comes from the theme.
struct TextStyle {
    std::optional<std::uint32_t> color{};
    std::optional<double> size{};
    std::optional<int> weight{};
    bool italic = false;
};

struct TextViewOptions {
    std::optional<BoxAlignment> alignment{};
    std::optional<std::uint32_t> backgroundColor{};
    // When not 0, used on all four sides instead of the four margins below.
    double margin = 0;
    double startMargin = 0;
    double topMargin = 0;
    double endMargin = 0;
    double bottomMargin = 0;
    double padding = 0;
    // When given, used as it is: textColor, textSize and setBold are then ignored.
    std::optional<TextStyle> textStyle{};
    std::uint32_t textColor = CommonColors::black;
    double textSize = 14.0;
    bool setBold = false;
    std::optional<TextAlign> textAlign{};
    int maxline = 1;
    // Widget name, for tests and assistive technology.
    std::string name{};
};

// A one-style label with margins, padding and an optional fill. It never wraps: text wider than
// its box ends in an ellipsis, and lines beyond maxline are cut.
class TextView : public Gtk::EventBox {
  public:
    using Options = TextViewOptions;

    explicit TextView(std::string text, Options options = {});

    void setText(std::string text);
    // The full text, before any cut.
    const std::string& text() const { return text_; }
    const Options& options() const { return options_; }
    Gtk::Label& label() { return label_; }

  protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

  private:
    void applyStyle();

    std::string text_;
    Options options_;
    Gtk::Label label_;
};

}  // namespace pos
