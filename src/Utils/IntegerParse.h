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

} // namespace snipwell
