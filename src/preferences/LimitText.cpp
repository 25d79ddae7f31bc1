// SPDX-License-Identifier: GPL-3.0-or-later
#include "preferences/LimitText.h"

#include "Utils/IntegerParse.h"

#include <algorithm>
#include <cmath>

namespace snipwell {

namespace {

// Turns the text typed into a limit field into a number or a reason for refusing it, and a stored
// number back into text. readLimit works by elimination after trimming: each test relies on the
// earlier ones having failed, so their order matters.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// "1.5" and "2,5" are numbers, but no whole ones.
bool isFraction(std::string_view text) {
    std::string dotted(text);
    std::replace(dotted.begin(), dotted.end(), ',', '.');
    const auto number = parseDecimalNumber(dotted);
    return number && *number != std::floor(*number);
}

bool isNegativeNumber(std::string_view text) {
    return text.size() > 1 && text.front() == '-' &&
           std::all_of(text.begin() + 1, text.end(), isDigit);
}

} // namespace

LimitReading readLimit(std::string_view text, std::int64_t largest) {
    text = trimmed(text);
    if (text.empty())
        return {};
    if (isNegativeNumber(text))
        return {0, LimitProblem::Negative};
    const auto value = parseDecimalInteger(text);
    if (value)
        return *value <= largest ? LimitReading{*value} : LimitReading{0, LimitProblem::TooLarge};
    const bool digitsOnly =
        std::all_of(text.begin() + (text.front() == '+' ? 1 : 0), text.end(), isDigit);
    // Digits that the integer parse refused are too many for it. A lone "+" leaves all_of an empty
    // range, which counts as true, so the size test passes it on to the last checks.
    if (digitsOnly && text.size() > 1)
        return {0, LimitProblem::TooLarge}; // beyond the 64-bit range
    if (isFraction(text))
        return {0, LimitProblem::Fraction};
    return {0, LimitProblem::NotANumber};
}

std::string textForLimit(std::int64_t value) {
    return value == 0 ? "" : std::to_string(value);
}

} // namespace snipwell
