// SPDX-License-Identifier: GPL-3.0-or-later
#include "Utils/AsciiText.h"

#include <algorithm>

namespace snipwell {

// Lowers, compares and trims text byte by byte without consulting the locale.
std::string asciiLowered(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), asciiLower);
    return lower;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many bytes of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return asciiLower(x) == asciiLower(y);
           });
}

std::string_view trimmedLine(std::string_view line) {
    constexpr std::string_view padding = " \t\r";
    const auto first = line.find_first_not_of(padding);
    if (first == std::string_view::npos)
        return {};
    const auto last = line.find_last_not_of(padding);
    // For " a b\r" first is 1 and last is 3, which keeps the 3 bytes "a b".
    return line.substr(first, last - first + 1);
}

} // namespace snipwell
