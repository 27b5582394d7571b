/*
 * Converts between moments and local calendar fields, and between those fields and fixed text
 * forms. toLocal() and fromLocal() depend on the C library's time zone rules; the formatters and
 * parseDateTime() handle plain numbers and know no zone.
 */
#include "helper/date_format.h"

#include <cstdio>
#include <ctime>

namespace pos {
namespace {

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, because it indexes the table.
int daysInMonth(int year, int month) {
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// Reads exactly `width` digits at `at`; -1 when any is not a digit.
int digitsAt(std::string_view text, std::size_t at, std::size_t width) {
    // There is no bounds check here: the caller makes sure that at + width stays within the text.
    int value = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

template <class... Args>
std::string formatted(const char* pattern, Args... args) {
    // Large enough for the longest pattern used here: six ints of at most 11 characters each, the
    // separators and AM/PM. A longer result would be cut while snprintf still returned the full
    // length.
    char buffer[128];
    const int length = std::snprintf(buffer, sizeof buffer, pattern, args...);
    return std::string(buffer, static_cast<std::size_t>(length));
}

}  // namespace

LocalDateTime toLocal(std::chrono::system_clock::time_point moment) {
    // floor rounds towards the past before 1970 too: half a second before the epoch becomes -1,
    // where a plain cast would give 0.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(moment);
    const std::time_t time = std::chrono::system_clock::to_time_t(seconds);
    std::tm fields{};
    localtime_r(&time, &fields);
    return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
            fields.tm_hour,        fields.tm_min,     fields.tm_sec};
}

LocalDateTime localNow(const Clock& clock) {
    return toLocal(clock.now());
}

std::chrono::system_clock::time_point fromLocal(const LocalDateTime& local) {
    std::tm fields{};
    fields.tm_year = local.year - 1900;
    fields.tm_mon = local.month - 1;
    fields.tm_mday = local.day;
    fields.tm_hour = local.hour;
    fields.tm_min = local.minute;
    fields.tm_sec = local.second;
    fields.tm_isdst = -1;  // let the zone's rules decide summer time
    return std::chrono::system_clock::from_time_t(std::mktime(&fields));
}

std::string formatDateTime(const LocalDateTime& local) {
    return formatted("%04d-%02d-%02d %02d:%02d:%02d", local.year, local.month, local.day,
                     local.hour, local.minute, local.second);
}

std::string formatDate(const LocalDateTime& local) {
    return formatted("%04d-%02d-%02d", local.year, local.month, local.day);
}

std::string formatMonthDayYearTime(const LocalDateTime& local) {
    // Hours 0 and 12 both show as 12: 0 gives 12 AM, 12 gives 12 PM and 15 gives 3 PM.
    const int hour12 = local.hour % 12 == 0 ? 12 : local.hour % 12;
    return formatted("%d/%d/%d %d:%02d:%02d %s", local.month, local.day, local.year, hour12,
                     local.minute, local.second, local.hour < 12 ? "AM" : "PM");
}

std::optional<LocalDateTime> parseDateTime(std::string_view text) {
    // yyyy-MM-dd HH:mm:ss
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    const LocalDateTime local{digitsAt(text, 0, 4),  digitsAt(text, 5, 2),  digitsAt(text, 8, 2),
                              digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2)};
    // A field with a non-digit arrives as -1 and fails its lower limit. The month is checked
    // before daysInMonth() uses it. "2024-02-29" passes with 29 days, while "2023-02-29" fails
    // against 28.
    if (local.year < 0 || local.month < 1 || local.month > 12 || local.day < 1 ||
        local.day > daysInMonth(local.year, local.month) || local.hour < 0 || local.hour > 23 ||
        local.minute < 0 || local.minute > 59 || local.second < 0 || local.second > 59) {
        return std::nullopt;
    }
    return local;
}

}  // namespace pos
