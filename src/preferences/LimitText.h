#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace snipwell {

// The value a history-limit field stores for its text: the decimal integer it holds, 0 when it
// is empty, does not parse, or is negative (0 means no limit).
std::int64_t limitFromText(std::string_view text);

// The text a history-limit field shows for a stored value: empty for 0.
std::string textForLimit(std::int64_t value);

} // namespace snipwell
