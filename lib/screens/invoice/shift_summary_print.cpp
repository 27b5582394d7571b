#include "screens/invoice/shift_summary_print.h"

namespace pos {

void printShiftSummary(ScreenContext& context, ShiftSummary summary) {}

}  // namespace pos
