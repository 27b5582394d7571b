/*
 * Opens PDF bytes with poppler and draws single pages, either into an image for the screen or onto
 * a print context. The page methods go through pageOf, which checks the index and hands back an
 * owner that releases the page when the call is done.
 */
#include "printing/pdf_preview.h"

#include <poppler.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace pos {
namespace {

// Owns one page reference. As a temporary inside a call it lives until that whole expression ends,
// so the page outlasts its use there.
struct PageRef {
    PopplerPage* page;
    ~PageRef() {
        if (page) {
            g_object_unref(page);
        }
    }
};

PageRef pageOf(PopplerDocument* document, int index) {
    // Asked out of range, poppler complains before answering null.
    PopplerPage* page = index >= 0 && index < poppler_document_get_n_pages(document)
                            ? poppler_document_get_page(document, index)
                            : nullptr;
    if (!page) {
        throw std::out_of_range("the document has no page " + std::to_string(index + 1));
    }
    // Built directly in the caller's place; a copy would release the page twice.
    return {page};
}

}  // namespace

PdfPreview::PdfPreview(std::string bytes) : bytes_(std::move(bytes)) {
    // The document reads from our copy of the bytes, which lives as long as it does.
    GBytes* data = g_bytes_new_static(bytes_.data(), bytes_.size());
    GError* error = nullptr;
    document_ = poppler_document_new_from_bytes(data, nullptr, &error);
    // Only this function's reference is dropped; the document keeps its own.
    g_bytes_unref(data);
    if (!document_) {
        std::string message = error ? error->message : "unknown error";
        g_clear_error(&error);
        // The destructor does not run when a constructor throws; here there is no document to
        // release.
        throw std::runtime_error("The receipt cannot be shown: " + message);
    }
}

PdfPreview::~PdfPreview() {
    if (document_) {
        g_object_unref(document_);
    }
}

int PdfPreview::pageCount() const {
    return poppler_document_get_n_pages(document_);
}

double PdfPreview::pageWidth(int page) const {
    double width = 0;
    poppler_page_get_size(pageOf(document_, page).page, &width, nullptr);
    return width;
}

double PdfPreview::pageHeight(int page) const {
    double height = 0;
    poppler_page_get_size(pageOf(document_, page).page, nullptr, &height);
    return height;
}

CairoSurface PdfPreview::renderPage(int page, double width) const {
    PageRef ref = pageOf(document_, page);
    double pageWidth = 0;
    double pageHeight = 0;
    poppler_page_get_size(ref.page, &pageWidth, &pageHeight);
    // For an A4 page at the full 700, the scale is about 1.176 and the image 700 x 990.
    const double shown = std::clamp(width, 1.0, kMaxWidth);
    const double scale = shown / pageWidth;
    const int pixelsWide = static_cast<int>(std::lround(shown));
    const int pixelsHigh = std::max(1, static_cast<int>(std::lround(pageHeight * scale)));
    CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixelsWide, pixelsHigh));
    // A new RGB24 image is black, and a PDF page need not paint its own background.
    cairo_t* cairo = cairo_create(surface.get());
    cairo_set_source_rgb(cairo, 1, 1, 1);
    cairo_paint(cairo);
    cairo_scale(cairo, scale, scale);
    poppler_page_render(ref.page, cairo);
    cairo_destroy(cairo);
    cairo_surface_flush(surface.get());
    return surface;
}

void PdfPreview::drawPage(int page, cairo_t* cairo) const {
    // No scaling here: the context's units are taken as points.
    poppler_page_render_for_printing(pageOf(document_, page).page, cairo);
}

}  // namespace pos
