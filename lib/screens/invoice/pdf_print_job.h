#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>

#include "printing/invoice.h"
#include "printing/pdf_preview.h"

namespace pos {

// Prints the pages of a PDF document through the desktop's print dialog, each page scaled to
// fit the chosen paper. The operation lives until it is done, whatever happens to the page that
// started it.
class PdfPrintJob {
  public:
    // Called once with "" when the pages went to the printer (or the dialog was cancelled), or
    // with the problem.
    using Done = std::function<void(const std::string& problem)>;

    // Starts the print dialog over the window. With an export file instead, writes the printed
    // pages there as PDF without a dialog.
    static void start(std::shared_ptr<const PdfPreview> document, PageFormat format,
                      Gtk::Window* parent, Done done, const std::string& exportFile = {});
};

}  // namespace pos
