// SPDX-License-Identifier: GPL-3.0-or-later
#include "Utils/IntegerParse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

using snipwell::int64Bound;
using snipwell::parseDecimalInteger;
using snipwell::saturatedInteger;

// Pins down two conversions to 64-bit integers that treat out-of-range input differently. Parsing
// text is strict and gives no value for anything but an optional sign and ASCII digits that fit,
// while converting a double accepts every input and clamps it to the nearest end of the range.
TEST(IntegerParse, AcceptsOnlySignedAsciiDecimalsWithinSixtyFourBits) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    // Leading zeros and a single sign are allowed, spaces are not. The last value that fits is
    // 9223372036854775807; one more gives no value, neither wrapped nor clamped.
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"+7", 7},
        {"-7", -7},
        {"007", 7},
        {"-0", 0},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"--1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1.0", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"v2", std::nullopt},
        {"\xd9\xa3", std::nullopt}, // ARABIC-INDIC DIGIT THREE
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseDecimalInteger(c.text), c.value);
    }
}

TEST(SaturatedInteger, TruncatesTowardZeroSaturatesAtBothEndsAndReadsNaNAsZero) {
    constexpr auto largest = std::numeric_limits<std::int64_t>::max();
    constexpr auto smallest = std::numeric_limits<std::int64_t>::min();
    // The bound is 2^63, one above the largest integer, so it must saturate before any cast.
    // Doubles just below it lie 1024 apart, hence 2^63 - 1024 = 9223372036854774784 for the next
    // one down. The negative bound is itself the smallest integer, and the next double below it
    // saturates.
    const std::pair<double, std::int64_t> cases[] = {
        {0.0, 0},
        {2.9, 2},
        {-2.9, -2},
        {1'700'000'000.75, 1'700'000'000},
        {int64Bound, largest},
        {std::nextafter(int64Bound, 0.0), 9223372036854774784},
        {-int64Bound, smallest},
        {std::nextafter(-int64Bound, -1e300), smallest},
        {std::numeric_limits<double>::infinity(), largest},
        {-std::numeric_limits<double>::infinity(), smallest},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(saturatedInteger(value), expected);
    }
}
