// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/PasswordManagerHint.h"

#include "Utils/AsciiText.h"

#include <algorithm>

namespace snipwell {

namespace {

// Trims padding from both ends of a hint and compares what is left with one word, ignoring ASCII
// case.
bool isPadding(char c) {
    return c == '\0' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

bool isSecretPasswordManagerHint(std::string_view hint) {
    while (!hint.empty() && isPadding(hint.front()))
        hint.remove_prefix(1);
    while (!hint.empty() && isPadding(hint.back()))
        hint.remove_suffix(1);
    constexpr std::string_view secret = "secret";
    // The four-iterator form compares lengths too, so "secrets" or a hint trimmed to nothing does
    // not match.
    return std::equal(hint.begin(), hint.end(), secret.begin(), secret.end(),
                      [](char a, char b) { return asciiLower(a) == b; });
}

} // namespace snipwell
