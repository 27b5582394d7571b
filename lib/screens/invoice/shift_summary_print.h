#pragma once

#include "printing/shift_summary.h"

namespace pos {

class ScreenContext;

// Prints the end-of-shift summary: on the receipt printer when the settings name one, else as a
// PDF through the receipt page.
void printShiftSummary(ScreenContext& context, ShiftSummary summary);

}  // namespace pos
