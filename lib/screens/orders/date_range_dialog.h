#pragma once

#include <gtkmm.h>

#include <chrono>
#include <optional>
#include <string>

#include "async/task.h"

namespace pos {

class Navigator;

// The days a range dialog offers and starts on.
struct DateRangeOffer {
    std::chrono::year_month_day firstSelectable;
    std::chrono::year_month_day lastSelectable;
    std::chrono::year_month_day first;
    std::chrono::year_month_day last;
    // Texts of the title and the two buttons.
    std::string title;
    std::string cancel;
    std::string save;
};

// The chosen first and last day, both included.
struct ChosenDays {
    std::chrono::year_month_day first;
    std::chrono::year_month_day last;
};

// Asks for a range of days in an in-window dialog with a calendar for each end. Nothing when
// the cashier cancels, taps beside it or presses Escape. Save takes only a range within the
// offered days whose first day is not after its last.
Task<std::optional<ChosenDays>> chooseDateRange(Navigator& navigator, DateRangeOffer offer,
                                                bool sideBySide);

}  // namespace pos
