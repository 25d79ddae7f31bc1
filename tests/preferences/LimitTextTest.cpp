/*
 * Checks the conversion between the text of a limit field and its stored integer, where 0 stands
 * for no limit and appears as an empty field.
 */
#include "preferences/LimitText.h"

#include <gtest/gtest.h>

#include <string>

namespace snipwell {
namespace {

struct LimitCase {
    std::string text;
    std::int64_t stored;
};

// The whole text must be a non-negative decimal integer, with no spaces. One above the 64-bit
// maximum gives 0, not the maximum.
TEST(LimitFromText, StoresTheDecimalIntegerOrZeroForNoLimit) {
    const LimitCase cases[] = {
        {"", 0},
        {"5", 5},
        {"500", 500},
        {"+42", 42},
        {"0", 0},
        {"007", 7},
        {"-5", 0},
        {"abc", 0},
        {"12abc", 0},
        {" 5", 0},
        {"5 ", 0},
        {"+", 0},
        {"1.5", 0},
        {"9223372036854775807", 9223372036854775807},
        {"9223372036854775808", 0},
        {"-9223372036854775808", 0},
        {"\xd9\xa3", 0}, // an Arabic-Indic digit is not an ASCII digit
    };
    for (const auto& [text, stored] : cases)
        EXPECT_EQ(limitFromText(text), stored) << "'" << text << "'";
}

// The two functions are not exact inverses: -3 is shown as "-3", but reading that text back gives
// 0.
TEST(TextForLimit, ShowsZeroAsAnEmptyField) {
    EXPECT_EQ(textForLimit(0), "");
    EXPECT_EQ(textForLimit(200), "200");
    EXPECT_EQ(textForLimit(-3), "-3");
}

} // namespace
} // namespace snipwell
