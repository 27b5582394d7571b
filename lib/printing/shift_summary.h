#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "async/clock.h"
#include "async/task.h"
#include "helper/app_localizations.h"
#include "helper/asset_bundle.h"
#include "models/balanceModel/cash_close.h"
#include "printing/pdf_flow.h"
#include "printing/receipt_printer.h"
#include "storage/shared_pref.h"

namespace pos {

// What the closing screen knows at the end of a shift.
struct ShiftSummary {
    CashClose close;
    // The cash the cashier counted.
    double countedCash = 0;
    std::string notes;
    std::string cashier;
    std::string shop;
};

// One payment method of the shift. Only cash is counted, so the others have no counted amount
// and no difference.
struct ShiftMethod {
    std::string name;
    std::optional<double> expected;
    std::optional<double> counted;
    std::optional<double> difference;

    bool operator==(const ShiftMethod&) const = default;
};

// Cash first (its difference as the closing screen shows it: the counted amount plus the
// server's difference), then the other methods in the server's order.
std::vector<ShiftMethod> shiftMethods(const ShiftSummary& summary);

// The end-of-shift summary as a document and as the receipt printer's stream.
class ShiftSummaryDocument {
  public:
    ShiftSummaryDocument(ShiftSummary summary, const AppLocalizations& texts, const Clock& clock);

    // The blocks of the PDF; the time is taken now from the clock.
    PdfFlow layout() const;
    // The receipt printer's stream for paper of the given line width.
    std::string printerBytes(int lineWidth) const;

  private:
    struct Line {
        std::string label;
        std::string amount;
    };
    std::vector<Line> totals() const;
    std::string now() const;

    ShiftSummary summary_;
    const AppLocalizations& texts_;
    const Clock& clock_;
};

// The summary with the shop chosen at session start, as the preferences keep it.
Task<ShiftSummary> withShopName(ShiftSummary summary, MySharedPref prefs);

// The summary as PDF bytes, drawn off the main loop with the bundled money font.
Task<std::string> buildShiftSummaryPdf(ShiftSummary summary, const AppLocalizations& texts,
                                       const Clock& clock, AssetBundle& assets);

// Prints the summary on the receipt printer; fails with a PrinterError naming the problem (also
// written to the debug log).
Task<void> printShiftSummary(ShiftSummary summary, const AppLocalizations& texts,
                             const Clock& clock, std::shared_ptr<ReceiptPrinter> printer);

}  // namespace pos
