/*
 * Pins the text that three formatters give for doubles. numberToText keeps enough digits to read
 * back as the same number, twoDecimals gives two fixed places, and centsText rounds to cents but
 * drops a final second zero. One test feeds numberToText's output to parseDecimal, so the two have
 * to agree on the format.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "helper/decimal_parse.h"
#include "helper/number_format.h"

namespace pos {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct TextCase {
    double value;
    const char* text;
};

TEST(NumberToText, ShortestFormWithFractionAndExponentRanges) {
    // Plain notation covers 1e-6 up to just below 1e21: 1e-6 gives 0.000001, while 1e-7 keeps its
    // exponent. Whole numbers in plain notation end in ".0", and negative zero keeps its sign.
    const TextCase cases[] = {
        {12, "12.0"},
        {12.5, "12.5"},
        {0.15, "0.15"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-3, "-3.0"},
        {100000, "100000.0"},
        {0, "0.0"},
        {-0.0, "-0.0"},
        {1e20, "100000000000000000000.0"},
        {123456789012345680000.0, "123456789012345680000.0"},
        {1e21, "1e+21"},
        {-1.5e21, "-1.5e+21"},
        {1e-6, "0.000001"},
        {1.25e-6, "0.00000125"},
        {1e-7, "1e-7"},
        {-1.5e-7, "-1.5e-7"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {kNaN, "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(numberToText(value), text) << text;
    }
}

TEST(NumberToText, ReadsBackAsTheSameNumber) {
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the value under test is already
    // 9007199254740992.
    const double values[] = {0.1,     1.0 / 3,      2.0 / 3 * 1e-5, 123.456,    9007199254740993.0,
                             4.35e15, 1e21 - 65536, 2.5e-308,       -987654.321};
    for (double value : values) {
        const auto text = numberToText(value);
        // Stops the test before the dereference below can touch an empty optional.
        ASSERT_TRUE(parseDecimal(text)) << text;
        EXPECT_EQ(*parseDecimal(text), value) << text;
    }
}

TEST(TwoDecimals, RoundsTheExactBinaryValueHalfAwayFromZero) {
    // -0.004 rounds to zero and loses its sign, while -0.005 is stored slightly beyond the half
    // and gives -0.01.
    const TextCase cases[] = {
        {0.125, "0.13"},  // exactly half: away from zero
        {-0.125, "-0.13"},
        {1.005, "1.00"},  // binary value lies just below the half
        {2.675, "2.67"},
        {1.115, "1.11"},
        {0.375, "0.38"},
        {9.995, "9.99"},
        {9.996, "10.00"},
        {99.995000000000005, "100.00"},
        {12, "12.00"},
        {0, "0.00"},
        {-0.004, "0.00"},
        {-0.005, "-0.01"},
        {1234567.891, "1234567.89"},
        {1e22, "10000000000000000000000.00"},
        {kNaN, "NaN"},
        {-kInf, "-Infinity"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(twoDecimals(value), text) << text;
    }
}

TEST(CentsText, SumsOfPricesShowWithoutBinaryNoise) {
    // At least one decimal stays: 0.1 + 0.2 shows as 0.3 and 24 as 24.0.
    const TextCase cases[] = {
        {3.74 * 3, "11.22"},  // 11.219999999999999 as a double
        {0.1 + 0.2, "0.3"},  {24.5, "24.5"},  {24, "24.0"},
        {0.125, "0.13"},     {-0.001, "0.0"}, {kNaN, "NaN"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(centsText(value), text) << text;
    }
}

}  // namespace
}  // namespace pos
