// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace snipwell {

// Text rules on ASCII alone, the same in every locale: the case of A to Z, and the spaces,
// tabs and carriage returns around a line of a settings or desktop file. Other bytes (UTF-8
// included) stay as they are.
constexpr char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string asciiLowered(std::string_view text);
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);
// The line without the spaces, tabs and carriage returns before and after it.
std::string_view trimmedLine(std::string_view line);

} // namespace snipwell
