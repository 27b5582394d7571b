/*
 * Checks the conversion between moments and local date and time, and the text forms of both. The
 * fixture fixes the time zone of the process for each test and puts the old one back afterwards,
 * so the results do not depend on the machine. A fake clock supplies the current moment.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "async/fake_clock.h"
#include "helper/date_format.h"

using namespace std::chrono_literals;

namespace pos {
namespace {

// Central European time with its summer-time rule, so that "local" visibly differs from UTC.
class DateFormatTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const char* zone = std::getenv("TZ")) {
            // Kept as a copy, because the setenv below may overwrite the text behind the pointer.
            savedZone_ = zone;
        }
        // One hour ahead of UTC, two from the last Sunday in March to the last Sunday in October.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        // Makes the C library take over the changed zone; it is needed again after restoring.
        tzset();
    }
    void TearDown() override {
        if (savedZone_) {
            setenv("TZ", savedZone_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

    // 2024-03-05 02:04:05.750 UTC, which is 03:04:05 in winter time.
    static std::chrono::system_clock::time_point winterMoment() {
        return std::chrono::sys_days{std::chrono::March / 5 / 2024} + 2h + 4min + 5s + 750ms;
    }

  private:
    std::optional<std::string> savedZone_;
};

TEST_F(DateFormatTest, FormatsTheLocalTimeOfTheClock) {
    FakeClock clock(winterMoment());
    const LocalDateTime now = localNow(clock);
    EXPECT_EQ(formatDateTime(now), "2024-03-05 03:04:05");
    EXPECT_EQ(formatDate(now), "2024-03-05");
    EXPECT_EQ(formatMonthDayYearTime(now), "3/5/2024 3:04:05 AM");

    // 22:30 UTC plus two hours is 00:30 of the next day, so the date has to change along with the
    // time.
    clock.setNow(std::chrono::sys_days{std::chrono::July / 1 / 2024} + 22h + 30min);
    EXPECT_EQ(formatDateTime(localNow(clock)), "2024-07-02 00:30:00");  // summer time, +2
}

TEST_F(DateFormatTest, TwelveHourClockAroundMidnightAndNoon) {
    const struct {
        LocalDateTime local;
        const char* text;
    } cases[] = {
        {{2024, 12, 31, 0, 0, 0}, "12/31/2024 12:00:00 AM"},
        {{2024, 1, 9, 11, 59, 59}, "1/9/2024 11:59:59 AM"},
        {{2024, 1, 9, 12, 0, 7}, "1/9/2024 12:00:07 PM"},
        {{2024, 10, 10, 15, 4, 5}, "10/10/2024 3:04:05 PM"},
        {{2024, 10, 10, 23, 0, 0}, "10/10/2024 11:00:00 PM"},
    };
    // Hour 0 reads 12 AM and hour 12 reads 12 PM; from 13 on, 12 is subtracted, so 15 gives 3 PM.
    for (const auto& [local, text] : cases) {
        EXPECT_EQ(formatMonthDayYearTime(local), text);
    }
    EXPECT_EQ(formatDateTime({2024, 1, 9, 15, 4, 5}), "2024-01-09 15:04:05");
}

TEST_F(DateFormatTest, ParsesOnlyTheExactPatternOfRealDates) {
    EXPECT_EQ(parseDateTime("2024-03-05 15:04:05"), (LocalDateTime{2024, 3, 5, 15, 4, 5}));
    EXPECT_EQ(parseDateTime("2024-02-29 00:00:00"), (LocalDateTime{2024, 2, 29, 0, 0, 0}));
    // The first five have the right shape but name a day or time that does not exist. The others
    // break the pattern: separator, digit count, missing or extra parts, letters.
    for (const char* text :
         {"2023-02-29 00:00:00", "2024-13-01 00:00:00", "2024-04-31 10:00:00",
          "2024-03-05 24:00:00", "2024-03-05 12:60:00", "2024-03-05T15:04:05", "2024-3-05 15:04:05",
          "2024-03-05 15:04", "2024-03-05 15:04:05.1", "", "abcd-ef-gh ij:kl:mn"}) {
        EXPECT_EQ(parseDateTime(text), std::nullopt) << text;
    }
}

TEST_F(DateFormatTest, LocalTimesConvertBackToMoments) {
    // Local times hold whole seconds, so the 750 ms are lost and the moment is rounded down for
    // the comparison.
    EXPECT_EQ(fromLocal(toLocal(winterMoment())),
              std::chrono::floor<std::chrono::seconds>(winterMoment()));
    // Local midnight of 2024-03-31 is 23:00 UTC the day before; that day has 23 hours.
    EXPECT_EQ(fromLocal({2024, 3, 31, 0, 0, 0}),
              std::chrono::sys_days{std::chrono::March / 30 / 2024} + 23h);
    // Day 32 of March carries over to April 1, so adding one to the day gives the next midnight.
    // That is 22:00 UTC on March 31, 23 hours after the one before.
    EXPECT_EQ(fromLocal({2024, 3, 32, 0, 0, 0}) - fromLocal({2024, 3, 31, 0, 0, 0}), 23h);
}

}  // namespace
}  // namespace pos
