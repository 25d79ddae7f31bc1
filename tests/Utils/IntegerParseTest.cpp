/*
 * Runs one table of texts through parseDecimalInteger(), where an empty optional stands for a
 * refused text.
 */
#include "Utils/IntegerParse.h"

#include <gtest/gtest.h>

#include <optional>

using snipwell::parseDecimalInteger;

TEST(IntegerParse, AcceptsOnlySignedAsciiDecimalsWithinSixtyFourBits) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    // Both ends of the 64-bit range are paired with the number one beyond them, which must be
    // refused and not wrapped or clamped. A sign is accepted once and only before a digit, and
    // spaces are not trimmed.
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
