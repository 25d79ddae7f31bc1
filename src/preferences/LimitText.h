// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace snipwell {

// Why a history-limit field's text is refused.
enum class LimitProblem { None, NotANumber, Negative, Fraction, TooLarge };

// What a history-limit field's text means: the limit to store (0, no limit, for an empty field)
// or, when the text is refused, why; a refused text stores nothing.
struct LimitReading {
    std::int64_t value = 0;
    LimitProblem problem = LimitProblem::None;
};

// The largest count of entries and number of days a field takes: beyond them a limit means no
// limit, and a typo more likely than a wish.
inline constexpr std::int64_t largestItemCount = 1'000'000;
inline constexpr std::int64_t largestRetentionDays = 36'500;

// Reads a field's text: an ASCII whole number from 0 to largest, with an optional '+' and spaces
// around it; empty is 0.
LimitReading readLimit(std::string_view text, std::int64_t largest);

// The text a history-limit field shows for a stored value: empty for 0.
std::string textForLimit(std::int64_t value);

} // namespace snipwell
