// SPDX-License-Identifier: GPL-3.0-or-later
#include "Utils/IntegerParse.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace snipwell {

// Turns text into numbers strictly, where any stray character gives no value, and brings doubles
// into the 64-bit range. The decimal parse tries the integer parse first and falls back to
// floating point.
std::optional<std::int64_t> parseDecimalInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // Accumulated as a negative number, whose range includes the most negative int64.
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const int digit = c - '0';
        // Checks before multiplying, as signed overflow is undefined. With value at
        // -922337203685477580, digit 8 still fits and gives the lowest int64, while digit 9 is
        // refused.
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // 2^63 without a minus sign has no positive int64, and negating it would overflow.
    if (value == lowest)
        return std::nullopt;
    return -value;
}

std::optional<double> parseDecimalNumber(std::string_view text) {
    if (auto integer = parseDecimalInteger(text))
        return static_cast<double>(*integer);
    // std::from_chars does not accept a leading '+'.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // from_chars stops quietly at the first unusable character, so "5x" is caught by the end
    // check; it also reads "inf" and "nan", which isfinite refuses.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::int64_t saturatedInteger(double value) {
    // NaN fails every comparison below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    if (value >= int64Bound)
        return std::numeric_limits<std::int64_t>::max();
    // Strictly less, because -2^63 itself fits.
    if (value < -int64Bound)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

} // namespace snipwell
