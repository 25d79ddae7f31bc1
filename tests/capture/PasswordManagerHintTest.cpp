// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/PasswordManagerHint.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals;

// Runs a table of hints through isSecretPasswordManagerHint and compares each answer with the
// expected one: blanks, line ends and NULs around the word do not matter, anything else beside or
// inside it does.
TEST(PasswordManagerHintTest, SecretIsRecognisedInEveryLetterCaseAndPadding) {
    // The s suffix keeps NUL bytes: "secret\0"s has seven bytes, while a plain literal would end
    // at the NUL and only repeat the first case.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"secret", true},
        {"Secret", true},
        {"SECRET", true},
        {"sEcReT", true},
        {"secret\n", true},
        {"secret\r\n", true},
        {" secret\t", true},
        {"secret\0"s, true},
        {"secret\0\0\n"s, true},
        {"secret \0 \0"s, true},
        {"", false},
        {"\0"s, false},
        {"public", false},
        {"secrets", false},
        {"secre", false},
        {"se cret", false},
        {"secret\0x"s, false},
        {"not secret", false},
        // Only ASCII letters fold: a long s is another letter.
        {"\u017Fecret", false},
    };
    for (const auto& [hint, secret] : cases)
        EXPECT_EQ(snipwell::isSecretPasswordManagerHint(hint), secret) << '"' << hint << '"';
}

} // namespace
