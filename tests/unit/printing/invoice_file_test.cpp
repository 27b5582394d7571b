/*
 * Covers what happens to a finished receipt PDF: saving it under one fixed name in a folder, and
 * drawing its pages as pictures. The save tests write into a temporary folder and read the result
 * back; the preview test generates a real invoice of several pages and compares the preview with
 * it.
 */
#include "printing/invoice_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "printing/invoice.h"
#include "printing/pdf_preview.h"
#include "receipt_fixture.h"

namespace pos::test {
namespace {

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(InvoiceFileTest, SavingTwiceReplacesTheOneDocumentPdf) {
    TempDir dir;
    const auto folder = dir / "Documents";  // made on the first save
    const auto first = syncWait(saveInvoiceFile("%PDF-first receipt", folder));
    EXPECT_EQ(first, folder / "document.pdf");
    // The second text is shorter, 11 bytes against 18, so a tail left over from the first save
    // would show in the comparison.
    const auto second = syncWait(saveInvoiceFile("%PDF-second", folder));
    EXPECT_EQ(second, first);
    EXPECT_EQ(readFile(second), "%PDF-second");
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

TEST(InvoiceFileTest, UnwritableFolderFailsTheSave) {
    TempDir dir;
    // A plain file stands where the folder should be, which fails even for a user whom permission
    // bits would not stop.
    std::ofstream(dir / "file").close();
    EXPECT_THROW(syncWait(saveInvoiceFile("%PDF-", dir / "file")), std::runtime_error);
}

TEST(InvoiceFileTest, DocumentsFolderIsTheDesktopsOne) {
    EXPECT_EQ(invoiceFilePath(documentsFolder()).filename(), "document.pdf");
    EXPECT_FALSE(documentsFolder().empty());
}

class PdfPreviewTest : public ReceiptTest {};

TEST_F(PdfPreviewTest, PagesOfTheVeryBytesAreDrawnAtMost700Wide) {
    Order order = smallOrder();
    // Enough lines for a second page, as renderPage(1) below draws the page after the first.
    std::vector<Line> lines(40, makeLine("Item", "1.0"));
    order.lines = lines;
    const std::string pdf = syncWait(generateInvoice(PageFormat::A4, order, customer, services()));
    PdfPreview preview(pdf);
    EXPECT_EQ(preview.pageCount(), pdfPages(pdf));
    EXPECT_NEAR(preview.pageWidth(0), 595.28, 0.01);
    EXPECT_NEAR(preview.pageHeight(0), 841.89, 0.01);

    for (const double asked : {2000.0, 595.0, 300.0}) {
        SCOPED_TRACE(asked);
        CairoSurface page = preview.renderPage(1, asked);
        const int width = cairo_image_surface_get_width(page.get());
        // 2000 is cut to 700, while 595 and 300 pass unchanged; the height follows the page's
        // proportions, about 990 for 700.
        EXPECT_EQ(width, static_cast<int>(std::min(asked, 700.0)));
        EXPECT_NEAR(cairo_image_surface_get_height(page.get()), width * 841.89 / 595.28, 1);
    }
    // Something is drawn on the white page.
    CairoSurface first = preview.renderPage(0);
    const unsigned char* data = cairo_image_surface_get_data(first.get());
    const int stride = cairo_image_surface_get_stride(first.get());
    const int height = cairo_image_surface_get_height(first.get());
    int dark = 0;
    // Each pixel takes four bytes, of which only the first is looked at; white gives 255 there.
    for (int i = 0; i < stride * height; i += 4) {
        dark += data[i] < 128;
    }
    EXPECT_GT(dark, 100);
    EXPECT_THROW(preview.renderPage(preview.pageCount()), std::out_of_range);
    EXPECT_THROW(PdfPreview("not a pdf"), std::runtime_error);
}

}  // namespace
}  // namespace pos::test
