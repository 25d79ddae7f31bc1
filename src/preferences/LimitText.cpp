/*
 * Converts between a limit field's text and its stored number: "-5" becomes 0, and 0 shows as
 * empty.
 */
#include "preferences/LimitText.h"

#include "Utils/IntegerParse.h"

namespace snipwell {

std::int64_t limitFromText(std::string_view text) {
    const auto value = parseDecimalInteger(text);
    if (!value || *value < 0)
        return 0;
    return *value;
}

std::string textForLimit(std::int64_t value) {
    return value == 0 ? "" : std::to_string(value);
}

} // namespace snipwell
