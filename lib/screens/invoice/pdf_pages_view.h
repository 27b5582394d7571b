#pragma once

#include <gtkmm.h>

#include <map>
#include <memory>

#include "printing/pdf_preview.h"

namespace pos {

// The pages of a PDF document one under the other, each at most 700 wide and centred. Only the
// pages in view are drawn, so a long receipt scrolls as lightly as a short one.
class PdfPagesView : public Gtk::DrawingArea {
  public:
    static constexpr int kGap = 16;

    PdfPagesView();

    void show(std::shared_ptr<const PdfPreview> document);
    int pageCount() const { return document_ ? document_->pageCount() : 0; }
    // The pages the last draw painted.
    int pagesDrawn() const { return pagesDrawn_; }

  protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void get_preferred_width_vfunc(int& minimum, int& natural) const override;
    void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
    void get_preferred_height_vfunc(int& minimum, int& natural) const override;
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

  private:
    double shownWidth(int width) const;
    int totalHeight(int width) const;
    // The page drawn at the width, rendered once while the width stays.
    cairo_surface_t* pageAt(int page, double width);

    std::shared_ptr<const PdfPreview> document_;
    std::map<int, CairoSurface> rendered_;
    double renderedWidth_ = 0;
    int pagesDrawn_ = 0;
};

}  // namespace pos
