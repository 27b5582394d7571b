/*
 * Pins which texts four number parsers accept; each returns an optional that is empty when the
 * text is refused. parseDecimal is the widest, taking signs, exponents and the word Infinity,
 * while the two money parsers insist on plain finite decimals and parseWhole on integers that fit
 * 64 bits. Failure messages quote the text so that blanks show.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "helper/decimal_parse.h"

namespace pos {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// An empty value means the text has to be refused. The text is only pointed to, so a string used
// in a table must outlive it.
struct ParseCase {
    const char* text;
    std::optional<double> value;
};

TEST(ParseDecimal, ReadsStoredAndReceivedTexts) {
    // Going out of range is a result here, not a refusal: 1e400 gives infinity and 1e-400 gives 0.
    // The whole text must be used up, so "12abc" is refused instead of read as 12.
    const ParseCase cases[] = {
        {"12.5", 12.5},        {"12", 12.0},
        {"12.0", 12.0},        {"-3.0", -3.0},
        {"+4", 4.0},           {" 0.15 ", 0.15},
        {".5", 0.5},           {"5.", 5.0},
        {"1e+21", 1e21},       {"1e-7", 1e-7},
        {"1E5", 1e5},          {"Infinity", kInf},
        {"-Infinity", -kInf},  {"1e400", kInf},
        {"-1e400", -kInf},     {"1e-400", 0.0},
        {"", std::nullopt},    {"   ", std::nullopt},
        {"abc", std::nullopt}, {"12abc", std::nullopt},
        {"1,5", std::nullopt}, {"inf", std::nullopt},
        {"nan", std::nullopt}, {"0x10", std::nullopt},
        {"--1", std::nullopt}, {"+-1", std::nullopt},
        {"-", std::nullopt},   {".", std::nullopt},
        {"1 2", std::nullopt},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(parseDecimal(text), value) << '"' << text << '"';
    }
    // NaN is not equal to itself, so the table's comparison would fail even on the right answer.
    ASSERT_TRUE(parseDecimal("NaN"));
    EXPECT_TRUE(std::isnan(*parseDecimal("NaN")));
}

TEST(ParseCashierAmount, AcceptsOnlyPlainFiniteDecimals) {
    const std::string tooLarge(400, '9');  // reads as infinity
    const ParseCase cases[] = {
        {"50", 50.0},          {"12.75", 12.75},
        {"-2.5", -2.5},        {".5", 0.5},
        {"3.", 3.0},           {" 7 ", 7.0},
        {"", std::nullopt},    {".", std::nullopt},
        {"-", std::nullopt},   {"1.2.3", std::nullopt},
        {"+4", std::nullopt},  {"1e5", std::nullopt},
        {"NaN", std::nullopt}, {"Infinity", std::nullopt},
        {"12a", std::nullopt}, {tooLarge.c_str(), std::nullopt},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(parseCashierAmount(text), value) << '"' << text << '"';
    }
}

TEST(ParseTypedMoney, ReadsACommaAsAPointAndOnlyFiniteAmountsWithoutSign) {
    const std::string tooLarge(400, '9');
    // The comma is a decimal mark and does not group thousands: "29,99" is 29.99, and "1,000.50"
    // has two marks and is refused. "-0" shows that the sign itself is refused, whatever the
    // value.
    const ParseCase cases[] = {
        {"29,99", 29.99},
        {" 12,50 ", 12.5},
        {"1e999", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1,000.50", std::nullopt},
        {"12abc", std::nullopt},
        {"12,5", 12.5},
        {"12.5", 12.5},
        {",5", 0.5},
        {"3,", 3.0},
        {" 0 ", 0.0},
        {"-2.5", std::nullopt},
        {"-0", std::nullopt},
        {"+4", std::nullopt},
        {"1,2.3", std::nullopt},
        {"1,2,3", std::nullopt},
        {"", std::nullopt},
        {",", std::nullopt},
        {"1e5", std::nullopt},
        {"NaN", std::nullopt},
        {tooLarge.c_str(), std::nullopt},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(parseTypedMoney(text), value) << '"' << text << '"';
    }
}

TEST(ParseWhole, ReadsDecimalIntegersThatFit) {
    // The largest and smallest 64-bit values are read exactly, and one above the largest gives no
    // value instead of wrapping round. "12.0" and "1e3" are refused although they stand for whole
    // numbers.
    const struct {
        const char* text;
        std::optional<std::int64_t> value;
    } cases[] = {
        {"1710000000000000", 1710000000000000},
        {"-12", -12},
        {"+7", 7},
        {" 42\n", 42},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"12.0", std::nullopt},
        {"1e3", std::nullopt},
        {"", std::nullopt},
        {"+-5", std::nullopt},
        {"-+5", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(parseWhole(text), value) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace pos
