#pragma once

#include <chrono>
#include <compare>
#include <optional>
#include <string>
#include <string_view>

#include "async/clock.h"

namespace pos {

// A calendar date and wall-clock time in the till's local time zone, to the second.
struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
    int hour = 0;   // 0 to 23
    int minute = 0;
    int second = 0;
    auto operator<=>(const LocalDateTime&) const = default;
};

// The local date and time of a moment; fractions of a second are dropped.
LocalDateTime toLocal(std::chrono::system_clock::time_point moment);

// The local date and time now, by the given clock.
LocalDateTime localNow(const Clock& clock);

// The moment of a local date and time; fields out of range carry over (day 32 is the next
// month's first), so the next day's midnight is {y, m, d + 1}.
std::chrono::system_clock::time_point fromLocal(const LocalDateTime& local);

// "yyyy-MM-dd HH:mm:ss" (24-hour clock), e.g. "2024-03-05 15:04:05".
std::string formatDateTime(const LocalDateTime& local);

// "yyyy-MM-dd", e.g. "2024-03-05".
std::string formatDate(const LocalDateTime& local);

// Month/day/year and the 12-hour time with AM/PM, e.g. "3/5/2024 3:04:05 AM".
std::string formatMonthDayYearTime(const LocalDateTime& local);

// Reads a "yyyy-MM-dd HH:mm:ss" text; nothing unless it is exactly that form and a real date.
std::optional<LocalDateTime> parseDateTime(std::string_view text);

}  // namespace pos
