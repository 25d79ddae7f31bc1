// SPDX-License-Identifier: GPL-3.0-or-later
#include "preferences/LimitText.h"

#include <gtest/gtest.h>

#include <string>

namespace snipwell {
namespace {

// Pins down how readLimit turns typed text into a limit and how textForLimit turns a limit back
// into text. Each row names a text with the value and problem expected. A refused text gives the
// value 0, just as blank text and a typed 0 do, so a caller has to look at the problem to tell
// them apart.
struct LimitCase {
    std::string text;
    std::int64_t value;
    LimitProblem problem;
};

TEST(ReadLimit, TakesAWholeNumberUpToTheLargestAndSaysWhyItRefusesTheRest) {
    // The bound is inclusive: 1000 is taken and 1001 is refused. The row with 9223372036854775808
    // is one more than std::int64_t can hold, and it too must come out as TooLarge and not as a
    // wrapped number.
    constexpr std::int64_t largest = 1000;
    const LimitCase cases[] = {
        {"", 0, LimitProblem::None},
        {"   ", 0, LimitProblem::None},
        {"0", 0, LimitProblem::None},
        {"5", 5, LimitProblem::None},
        {"+42", 42, LimitProblem::None},
        {"007", 7, LimitProblem::None},
        {" 7 ", 7, LimitProblem::None},
        {"1000", 1000, LimitProblem::None},
        {"1001", 0, LimitProblem::TooLarge},
        {"9223372036854775808", 0, LimitProblem::TooLarge},
        {"-5", 0, LimitProblem::Negative},
        {"-0", 0, LimitProblem::Negative},
        {"1.5", 0, LimitProblem::Fraction},
        {"2,5", 0, LimitProblem::Fraction},
        {"-3.5", 0, LimitProblem::Fraction},
        {"ab-3.5x", 0, LimitProblem::NotANumber},
        {"abc", 0, LimitProblem::NotANumber},
        {"12abc", 0, LimitProblem::NotANumber},
        {"1 000", 0, LimitProblem::NotANumber},
        {"+", 0, LimitProblem::NotANumber},
        {"-", 0, LimitProblem::NotANumber},
        {"\xd9\xa3", 0, LimitProblem::NotANumber}, // an Arabic-Indic digit is not an ASCII digit
    };
    for (const auto& [text, value, problem] : cases) {
        const LimitReading reading = readLimit(text, largest);
        EXPECT_EQ(reading.value, value) << "'" << text << "'";
        EXPECT_EQ(reading.problem, problem) << "'" << text << "'";
    }
}

TEST(TextForLimit, ShowsZeroAsAnEmptyField) {
    EXPECT_EQ(textForLimit(0), "");
    EXPECT_EQ(textForLimit(200), "200");
    EXPECT_EQ(textForLimit(-3), "-3");
}

} // namespace
} // namespace snipwell
