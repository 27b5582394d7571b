/*
 * Stacks the pages of a PDF document in one drawing area, scaled to the width it is given and
 * separated by a fixed gap. Sizing derives the height from the width in totalHeight(), and
 * on_draw() repeats the same arithmetic per page, so the two must change together or the pages no
 * longer match the height reserved for them. Drawing walks down the pages, skips those outside the
 * clip and takes the rest from pageAt(), which keeps a few rendered surfaces for one width at a
 * time.
 */
#include "screens/invoice/pdf_pages_view.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pos {
namespace {

// Pages kept drawn for scrolling back and forth; the rest are drawn again when seen.
constexpr std::size_t kKeptPages = 6;

}  // namespace

PdfPagesView::PdfPagesView() {
    set_name("invoicePreview");
    get_style_context()->add_class("pos-invoice-preview");
}

void PdfPagesView::show(std::shared_ptr<const PdfPreview> document) {
    document_ = std::move(document);
    // The surfaces are keyed by page number alone, so the old document's pages would otherwise be
    // painted for the new one.
    rendered_.clear();
    queue_resize();
}

double PdfPagesView::shownWidth(int width) const {
    // A gap stays free on both sides: 500 gives 468, 1000 is held at kMaxWidth, and 32 or less
    // gives 1, so the scale never reaches zero.
    return std::clamp(static_cast<double>(width - 2 * kGap), 1.0, PdfPreview::kMaxWidth);
}

int PdfPagesView::totalHeight(int width) const {
    if (!document_) {
        return 0;
    }
    const double shown = shownWidth(width);
    double height = kGap;
    for (int page = 0; page < document_->pageCount(); ++page) {
        // A page of 600 by 800 shown 300 wide takes 400, plus the gap below it.
        height += document_->pageHeight(page) * shown / document_->pageWidth(page) + kGap;
    }
    return static_cast<int>(std::ceil(height));
}

Gtk::SizeRequestMode PdfPagesView::get_request_mode_vfunc() const {
    return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

void PdfPagesView::get_preferred_width_vfunc(int& minimum, int& natural) const {
    minimum = 2 * kGap + 100;
    natural = 2 * kGap + static_cast<int>(PdfPreview::kMaxWidth);
}

void PdfPagesView::get_preferred_height_for_width_vfunc(int width, int& minimum,
                                                        int& natural) const {
    minimum = natural = totalHeight(width);
}

void PdfPagesView::get_preferred_height_vfunc(int& minimum, int& natural) const {
    minimum = natural = totalHeight(2 * kGap + static_cast<int>(PdfPreview::kMaxWidth));
}

cairo_surface_t* PdfPagesView::pageAt(int page, double width) {
    // A surface fits one width only, so a new width drops them all.
    if (width != renderedWidth_) {
        rendered_.clear();
        renderedWidth_ = width;
    }
    auto found = rendered_.find(page);
    if (found == rendered_.end()) {
        if (rendered_.size() >= kKeptPages) {
            // Forget the page farthest from this one.
            auto farthest = std::max_element(
                rendered_.begin(), rendered_.end(), [page](const auto& a, const auto& b) {
                    // With pages 3 to 8 kept and page 9 wanted, page 3 is six away and goes.
                    return std::abs(a.first - page) < std::abs(b.first - page);
                });
            rendered_.erase(farthest);
        }
        found = rendered_.emplace(page, document_->renderPage(page, width)).first;
    }
    return found->second.get();
}

bool PdfPagesView::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    pagesDrawn_ = 0;
    get_style_context()->render_background(cr, 0, 0, get_allocated_width(), get_allocated_height());
    if (!document_) {
        return true;
    }
    double clipLeft = 0;
    double clipTop = 0;
    double clipRight = 0;
    double clipBottom = 0;
    cr->get_clip_extents(clipLeft, clipTop, clipRight, clipBottom);
    const double shown = shownWidth(get_allocated_width());
    const double left = std::floor((get_allocated_width() - shown) / 2);
    double top = kGap;
    // Pages run downwards, so the first one that starts at or below the clip's bottom ends the
    // walk.
    for (int page = 0; page < document_->pageCount() && top < clipBottom; ++page) {
        const double height = document_->pageHeight(page) * shown / document_->pageWidth(page);
        if (top + height > clipTop) {
            cairo_t* raw = cr->cobj();
            cairo_save(raw);
            cairo_surface_t* picture = pageAt(page, shown);
            cairo_set_source_surface(raw, picture, left, std::floor(top));
            cairo_paint(raw);
            cairo_restore(raw);
            ++pagesDrawn_;
        }
        top += height + kGap;
    }
    return true;
}

}  // namespace pos
