#pragma once

#include <cairo.h>

#include <memory>
#include <string>

typedef struct _PopplerDocument PopplerDocument;

namespace pos {

struct CairoSurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using CairoSurface = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;

// The pages of a PDF document for the preview and for printing: the very bytes that are saved
// and shared.
class PdfPreview {
  public:
    // The preview never shows a page wider than this.
    static constexpr double kMaxWidth = 700;

    // Throws std::runtime_error when the bytes are not a PDF document.
    explicit PdfPreview(std::string bytes);
    ~PdfPreview();
    PdfPreview(const PdfPreview&) = delete;
    PdfPreview& operator=(const PdfPreview&) = delete;

    int pageCount() const;
    // The page's size in points.
    double pageWidth(int page) const;
    double pageHeight(int page) const;

    // The page (counted from 0) drawn on white into an image of the given width, capped at
    // kMaxWidth, and the height that keeps its proportions.
    CairoSurface renderPage(int page, double width = kMaxWidth) const;
    // Draws the page in points onto a cairo context (a print operation's page).
    void drawPage(int page, cairo_t* cairo) const;

    const std::string& bytes() const { return bytes_; }

  private:
    std::string bytes_;
    PopplerDocument* document_ = nullptr;
};

}  // namespace pos
