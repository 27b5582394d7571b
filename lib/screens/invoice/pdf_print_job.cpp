/*
 * Runs one GTK print operation for a PDF document, either through the print dialog or straight
 * into an export file. The outcome can arrive through the done signal, the result of run() or an
 * exception, and all three go through one report closure that lets the first through and ignores
 * the rest. That closure also holds the reference that keeps the operation alive while it prints
 * asynchronously.
 */
#include "screens/invoice/pdf_print_job.h"

#include <algorithm>
#include <utility>

namespace pos {

void PdfPrintJob::start(std::shared_ptr<const PdfPreview> document, PageFormat format,
                        Gtk::Window* parent, Done done, const std::string& exportFile) {
    auto operation = Gtk::PrintOperation::create();
    operation->set_job_name("Receipt");
    operation->set_n_pages(document->pageCount());
    operation->set_unit(Gtk::UNIT_POINTS);
    // run() may now return while printing still goes on, so the handlers hold their own share of
    // the document and the operation.
    operation->set_allow_async(true);
    auto setup = Gtk::PageSetup::create();
    setup->set_paper_size_and_default_margins(
        Gtk::PaperSize(format == PageFormat::Letter ? Gtk::PAPER_NAME_LETTER : Gtk::PAPER_NAME_A4));
    operation->set_default_page_setup(setup);

    // The smaller ratio keeps the whole page inside: a 600 by 800 page on an area of 500 by 700 is
    // scaled by 0.83 from the width, not by 0.875 from the height.
    operation->signal_draw_page().connect(
        [document](const Glib::RefPtr<Gtk::PrintContext>& context, int page) {
            // The document's page (A4 points) scaled to the printable area, at its top left.
            const double scale = std::min(context->get_width() / document->pageWidth(page),
                                          context->get_height() / document->pageHeight(page));
            auto cr = context->get_cairo_context();
            cr->save();
            cr->scale(scale, scale);
            document->drawPage(page, cr->cobj());
            cr->restore();
        });

    // The operation keeps itself until it reports, then lets go.
    auto self = std::make_shared<Glib::RefPtr<Gtk::PrintOperation>>(operation);
    // The closure is copied into the signal handler, so the flag sits behind a shared pointer that
    // both copies see.
    auto reported = std::make_shared<bool>(false);
    auto report = [self, reported, done = std::move(done)](const std::string& problem) {
        if (*reported) {
            return;
        }
        *reported = true;
        done(problem);
        // Emptying the shared reference breaks the circle in which the operation owns its handler
        // and the handler owns the operation.
        self->reset();
    };
    operation->signal_done().connect(
        [operation = operation.operator->(), report](Gtk::PrintOperationResult result) {
            std::string problem;
            if (result == Gtk::PRINT_OPERATION_RESULT_ERROR) {
                GError* error = nullptr;
                // GTK hands out a copy of the error, which has to be freed here.
                gtk_print_operation_get_error(operation->gobj(), &error);
                if (error) {
                    problem = error->message;
                    g_error_free(error);
                }
                if (problem.empty()) {
                    problem = "The receipt could not be printed.";
                }
            }
            report(problem);
        });

    try {
        Gtk::PrintOperationResult result;
        if (exportFile.empty()) {
            result = parent ? operation->run(Gtk::PRINT_OPERATION_ACTION_PRINT_DIALOG, *parent)
                            : operation->run(Gtk::PRINT_OPERATION_ACTION_PRINT_DIALOG);
        } else {
            operation->set_export_filename(exportFile);
            result = operation->run(Gtk::PRINT_OPERATION_ACTION_EXPORT);
        }
        // Finished without going back to the main loop: done may or may not have reported it.
        if (result == Gtk::PRINT_OPERATION_RESULT_ERROR) {
            report("The receipt could not be printed.");
        } else if (result != Gtk::PRINT_OPERATION_RESULT_IN_PROGRESS) {
            report("");
        }
    } catch (const Glib::Error& error) {
        report(error.what());
    }
}

}  // namespace pos
