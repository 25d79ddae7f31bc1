// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace snipwell {

// The standard decimal parse: an optional single leading '+' or '-', then one or more ASCII
// digits, nothing else (no spaces are trimmed), within the signed 64-bit range. Anything else
// is not an integer.
std::optional<std::int64_t> parseDecimalInteger(std::string_view text);

// A finite decimal number as settings files write it ("500", "-2.5", "1e3"), with at most one
// leading sign and no surrounding spaces; "inf" and "nan" are not numbers.
std::optional<double> parseDecimalNumber(std::string_view text);

// 2^63: the doubles from -2^63 up to (not including) it fit a signed 64-bit integer.
inline constexpr double int64Bound = 9223372036854775808.0;

// A double truncated toward zero to a signed 64-bit integer; out-of-range values saturate and
// NaN is 0.
std::int64_t saturatedInteger(double value);

} // namespace snipwell
