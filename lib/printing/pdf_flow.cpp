/*
 * Draws a PdfFlow into PDF bytes with cairo and Pango. Each block is first prepared, which fixes
 * its height and yields a closure that draws it at a given top; renderPdf then walks the body,
 * breaks pages by those heights and repeats the prepared header on each page. The money font is
 * registered before the painter is made, because the painter's context comes from the font map
 * that registration rebuilds. Fonts outlive a document and are guarded by one lock, while pictures
 * are kept per document.
 */
#include "printing/pdf_flow.h"

#include <cairo-pdf.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace pos {
namespace {

// (595.28 - 300) / 2 puts the column's left edge at 147.64.
constexpr double kColumnLeft = (PdfPage::kWidth - PdfPage::kColumn) / 2;
// Body blocks should end above 841.89 - 56.69 = 785.20.
constexpr double kBottom = PdfPage::kHeight - PdfPage::kMargin;
// The least room a row's left text keeps beside its right text.
constexpr double kRowGap = 8;

template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* object) const { Free(object); }
};
using Surface = std::unique_ptr<cairo_surface_t, Deleter<cairo_surface_t, cairo_surface_destroy>>;
using Cairo = std::unique_ptr<cairo_t, Deleter<cairo_t, cairo_destroy>>;
using FontDescription = std::unique_ptr<PangoFontDescription,
                                        Deleter<PangoFontDescription, pango_font_description_free>>;

template <typename T>
struct GObjectDeleter {
    void operator()(T* object) const { g_object_unref(object); }
};
using Layout = std::unique_ptr<PangoLayout, GObjectDeleter<PangoLayout>>;
using Context = std::unique_ptr<PangoContext, GObjectDeleter<PangoContext>>;

// Pango and fontconfig state shared by every document of the process; one document is drawn at
// a time.
struct Fonts {
    // Held for the whole of a rendering, since the map may be replaced and the faces are used by
    // reference.
    std::mutex mutex;
    // Null until the first money font is registered.
    PangoFontMap* map = nullptr;
    // The face of each registered money font file.
    std::map<std::string, FontDescription> money;
};

Fonts& fonts() {
    // Made on first use; the language makes this initialisation happen once even when several
    // threads arrive together.
    static Fonts shared;
    return shared;
}

// The face of a TrueType file, registered with the application's font configuration on first
// use. Called with the fonts' lock held.
const PangoFontDescription& moneyFace(Fonts& shared, const std::filesystem::path& file) {
    const std::string key = file.string();
    if (auto found = shared.money.find(key); found != shared.money.end()) {
        return *found->second;
    }
    const auto* name = reinterpret_cast<const FcChar8*>(key.c_str());
    int faces = 0;
    FcPattern* pattern = FcFreeTypeQuery(name, 0, nullptr, &faces);
    if (!pattern) {
        throw std::runtime_error("the font " + key + " cannot be read");
    }
    // FALSE leaves the size out of the description; each layout sets its own.
    FontDescription face(pango_fc_font_description_from_pattern(pattern, FALSE));
    FcPatternDestroy(pattern);
    if (!FcConfigAppFontAddFile(nullptr, name)) {
        throw std::runtime_error("the font " + key + " cannot be registered");
    }
    // A font map made before the file was registered does not know it.
    if (shared.map) {
        // Contexts of earlier documents are gone by now, because the lock covers a painter's whole
        // life.
        g_object_unref(shared.map);
    }
    // The FreeType kind of map finds its fonts through fontconfig, where the file was just
    // registered.
    shared.map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    // The face is stored only after every step has succeeded, so a failed file is tried again next
    // time. References to map entries stay valid when others are added.
    return *shared.money.emplace(key, std::move(face)).first->second;
}

// Cairo hands over the document in pieces, in order; closure is the string that gathers them.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Measures blocks and makes their drawing closures. Those closures keep a pointer to the painter,
// so it must stay in place and outlive each Placed it returns.
class Painter {
  public:
    Painter(cairo_t* cairo, PangoFontMap* map, const PangoFontDescription& money)
        : cairo_(cairo), context_(pango_font_map_create_context(map)), money_(money) {
        cairo_font_options_t* options = cairo_font_options_create();
        // Without hinting, glyph sizes are not rounded to a pixel grid, which a PDF does not have.
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(context_.get(), options);
        cairo_font_options_destroy(options);
        pango_cairo_update_context(cairo_, context_.get());
    }

    // A block laid out once: its height, and how to draw it at a given top.
    struct Placed {
        double height = 0;
        std::function<void(double top)> draw;
    };

    Placed prepare(const PdfBlock& block) {
        // The block's type picks the prepareItem overload; a new alternative in PdfBlock does not
        // compile until it has one.
        return std::visit([&](const auto& item) { return prepareItem(item); }, block);
    }

  private:
    Layout layout(const std::string& text, double size, bool money, double width,
                  PangoAlignment alignment) {
        Layout made(pango_layout_new(context_.get()));
        FontDescription font(money ? pango_font_description_copy(&money_)
                                   : pango_font_description_from_string("Sans"));
        // An absolute size is taken in the context's own units, here points, with no scaling by
        // screen resolution. Pango counts in whole 1/1024 units, hence PANGO_SCALE here and in the
        // measurements below.
        pango_font_description_set_absolute_size(font.get(), size * PANGO_SCALE);
        pango_layout_set_font_description(made.get(), font.get());
        pango_layout_set_text(made.get(), text.c_str(), -1);
        pango_layout_set_width(made.get(), static_cast<int>(width * PANGO_SCALE));
        // Breaks between words where possible, and inside a word only when it is too long for a
        // line.
        pango_layout_set_wrap(made.get(), PANGO_WRAP_WORD_CHAR);
        pango_layout_set_alignment(made.get(), alignment);
        return made;
    }

    static double height(PangoLayout* layout) {
        int width = 0;
        int height = 0;
        pango_layout_get_size(layout, &width, &height);
        return static_cast<double>(height) / PANGO_SCALE;
    }

    static double baseline(PangoLayout* layout) {
        return static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
    }

    static double naturalWidth(PangoLayout* layout) {
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        return static_cast<double>(logical.width) / PANGO_SCALE;
    }

    void show(PangoLayout* layout, double x, double top) {
        cairo_move_to(cairo_, x, top);
        pango_cairo_show_layout(cairo_, layout);
    }

    using SharedLayout = std::shared_ptr<PangoLayout>;
    // std::function needs a copyable closure, which a unique_ptr capture would prevent, so
    // ownership moves to a shared_ptr.
    static SharedLayout shared(Layout made) { return SharedLayout(made.release(), g_object_unref); }

    Placed prepareItem(const PdfText& text) {
        auto made =
            shared(layout(text.text, text.size, text.money, PdfPage::kColumn, PANGO_ALIGN_CENTER));
        return {height(made.get()),
                [this, made](double top) { show(made.get(), kColumnLeft, top); }};
    }

    Placed prepareItem(const PdfRow& row) {
        Layout right =
            layout(row.right, row.size, row.rightMoney, PdfPage::kColumn, PANGO_ALIGN_RIGHT);
        // With no width set, the text is measured unwrapped; the column width is then put back,
        // since right alignment needs an edge to align to.
        pango_layout_set_width(right.get(), -1);
        const double rightWidth = std::min(naturalWidth(right.get()), PdfPage::kColumn);
        pango_layout_set_width(right.get(), static_cast<int>(PdfPage::kColumn * PANGO_SCALE));
        // A right text 60 wide leaves the left one 300 - 60 - 8 = 232. The floor of 75 keeps the
        // width positive when the right text fills the column, which would otherwise give -8.
        const double leftWidth =
            std::max(PdfPage::kColumn - rightWidth - kRowGap, PdfPage::kColumn / 4);
        Layout left = layout(row.left, row.size, row.leftMoney, leftWidth, PANGO_ALIGN_LEFT);
        // The two faces differ: their first baselines are lined up, as text on one line is.
        const double leftBaseline = baseline(left.get());
        const double rightBaseline = baseline(right.get());
        // The text with the smaller baseline is moved down: with baselines 13 on the left and 15
        // on the right, the left starts 2 lower and the right stays at the top.
        const double leftTop = std::max(rightBaseline - leftBaseline, 0.0);
        const double rightTop = std::max(leftBaseline - rightBaseline, 0.0);
        // The shift counts towards the height, so the next block starts below the lower of the two
        // texts.
        const double high = std::max(leftTop + height(left.get()), rightTop + height(right.get()));
        return {high, [this, left = shared(std::move(left)), right = shared(std::move(right)),
                       leftTop, rightTop](double top) {
                    show(left.get(), kColumnLeft, top + leftTop);
                    show(right.get(), kColumnLeft, top + rightTop);
                }};
    }

    Placed prepareItem(const PdfSpace& space) {
        return {space.height, [](double) {}};
    }

    Placed prepareItem(const PdfDivider& divider) {
        constexpr double kThickness = 1;
        return {kThickness, [this, indent = divider.indent](double top) {
                    cairo_set_line_width(cairo_, kThickness);
                    // A stroke spreads evenly to both sides of its path, so running it half a
                    // thickness down fills exactly the block's height.
                    cairo_move_to(cairo_, kColumnLeft + indent, top + kThickness / 2);
                    cairo_line_to(cairo_, kColumnLeft + PdfPage::kColumn - indent,
                                  top + kThickness / 2);
                    cairo_stroke(cairo_);
                }};
    }

    Placed prepareItem(const PdfImage& image) {
        cairo_surface_t* picture = this->picture(image.png);
        const double width = cairo_image_surface_get_width(picture);
        const double high = cairo_image_surface_get_height(picture);
        // A picture without size cannot be scaled, but still takes up its box.
        if (width <= 0 || high <= 0) {
            return {image.boxHeight, [](double) {}};
        }
        // The tighter side decides: a 600 x 200 picture in a 72 high box gets min(0.5, 0.36) =
        // 0.36 and is drawn 216 x 72, with 42 free on each side. Small pictures are enlarged by
        // the same rule.
        const double scale = std::min(PdfPage::kColumn / width, image.boxHeight / high);
        return {image.boxHeight, [=, this, box = image.boxHeight](double top) {
                    // The saved state keeps this shift and scale from reaching the blocks drawn
                    // afterwards.
                    cairo_save(cairo_);
                    cairo_translate(cairo_, kColumnLeft + (PdfPage::kColumn - width * scale) / 2,
                                    top + (box - high * scale) / 2);
                    cairo_scale(cairo_, scale, scale);
                    cairo_set_source_surface(cairo_, picture, 0, 0);
                    cairo_paint(cairo_);
                    cairo_restore(cairo_);
                }};
    }

    // Each picture is read once per document, and drawn from the one surface on every page so
    // that the document holds it once.
    cairo_surface_t* picture(const std::filesystem::path& png) {
        auto& kept = pictures_[png.string()];
        if (!kept) {
            kept.reset(cairo_image_surface_create_from_png(png.c_str()));
            if (const auto status = cairo_surface_status(kept.get());
                status != CAIRO_STATUS_SUCCESS) {
                // The entry goes back to null, so a broken surface is never taken for a loaded
                // picture; the status was read before the surface is freed.
                kept.reset();
                throw std::runtime_error("the picture " + png.string() +
                                         " cannot be read: " + cairo_status_to_string(status));
            }
        }
        return kept.get();
    }

    // Borrowed from renderPdf, which keeps it alive longer than the painter.
    cairo_t* cairo_;
    Context context_;
    const PangoFontDescription& money_;
    // Owns the surfaces that the image closures hold as plain pointers, so entries must not be
    // removed while a Placed is in use.
    std::map<std::string, Surface> pictures_;
};

}  // namespace

std::string renderPdf(const PdfFlow& flow, const std::filesystem::path& moneyFont) {
    Fonts& shared = fonts();
    std::lock_guard lock(shared.mutex);
    const PangoFontDescription& money = moneyFace(shared, moneyFont);

    // Declared before the surface so that it is destroyed after it: if an exception unwinds,
    // closing the surface may still append here.
    std::string bytes;
    Surface surface(cairo_pdf_surface_create_for_stream(&appendBytes, &bytes, PdfPage::kWidth,
                                                        PdfPage::kHeight));
    Cairo cairo(cairo_create(surface.get()));
    cairo_set_source_rgb(cairo.get(), 0, 0, 0);
    Painter painter(cairo.get(), shared.map, money);

    // The header is laid out once and drawn on every page.
    std::vector<Painter::Placed> header;
    for (const PdfBlock& block : flow.header) {
        header.push_back(painter.prepare(block));
    }
    double y = 0;
    double bodyTop = 0;
    // Sets y to the top margin, draws the header and notes where the body begins. It does not end
    // the previous page; the caller does that first.
    auto startPage = [&] {
        y = PdfPage::kMargin;
        for (const Painter::Placed& placed : header) {
            placed.draw(y);
            y += placed.height;
        }
        bodyTop = y;
    };
    startPage();
    for (const PdfBlock& block : flow.body) {
        const Painter::Placed placed = painter.prepare(block);
        // At y = 770 a block 20 high would reach 790, past 785.20, and moves to a new page. A
        // block that already stands at the top of the body is drawn even if it is too tall, as
        // another page would give it no more room.
        if (y + placed.height > kBottom && y > bodyTop) {
            cairo_show_page(cairo.get());
            startPage();
            // Space that falls at a page break is not carried over.
            if (std::holds_alternative<PdfSpace>(block)) {
                continue;
            }
        }
        placed.draw(y);
        y += placed.height;
    }
    // The context is released first, then finishing writes the last page and the end of the
    // document into bytes. Only after that are the bytes complete and the status final.
    cairo.reset();
    cairo_surface_finish(surface.get());
    if (const auto status = cairo_surface_status(surface.get()); status != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error(std::string("the document cannot be made: ") +
                                 cairo_status_to_string(status));
    }
    return bytes;
}

}  // namespace pos
