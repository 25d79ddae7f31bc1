// SPDX-License-Identifier: GPL-3.0-or-later
#include "Utils/AsciiText.h"

#include <gtest/gtest.h>

#include <clocale>

namespace snipwell {
namespace {

// Only A to Z fold, whatever the locale says: a Turkish locale's dotless i and the bytes of
// UTF-8 stay as they are.
TEST(AsciiText, CaseFoldsOnlyAToZInEveryLocale) {
    const char* const previous = std::setlocale(LC_CTYPE, nullptr);
    const std::string kept = previous ? previous : "C";
    for (const char* locale : {"C", "C.UTF-8", "tr_TR.UTF-8", "de_DE.ISO-8859-1"}) {
        if (std::setlocale(LC_CTYPE, locale) == nullptr)
            continue;
        SCOPED_TRACE(locale);
        EXPECT_EQ(asciiLowered("Firefox IMAGE.PNG"), "firefox image.png");
        EXPECT_EQ(asciiLowered("\xc3\x89t\xc3\xa9 \xc4\xb0I"), "\xc3\x89t\xc3\xa9 \xc4\xb0i");
        EXPECT_EQ(asciiLowered("\xc4"), "\xc4") << "a Latin-1 byte is not folded";
        EXPECT_TRUE(equalsIgnoringAsciiCase("KeePassXC", "keepassxc"));
        EXPECT_FALSE(equalsIgnoringAsciiCase("KeePassXC", "keepassx"));
        EXPECT_FALSE(equalsIgnoringAsciiCase("\xc3\x89", "\xc3\xa9"));
    }
    std::setlocale(LC_CTYPE, kept.c_str());
}

TEST(AsciiText, TrimmedLineDropsSpacesTabsAndCarriageReturnsAroundOnly) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {" \t\r ", ""},
        {"Name=Firefox", "Name=Firefox"},
        {"  Name = Fire fox \r", "Name = Fire fox"},
        {"\tkey\t", "key"},
        // A line feed and other white space are no padding of a line.
        {"\nkey\n", "\nkey\n"},
        {"\vkey", "\vkey"},
    };
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(std::string(line));
        EXPECT_EQ(trimmedLine(line), expected);
    }
}

} // namespace
} // namespace snipwell
