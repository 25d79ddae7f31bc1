// SPDX-License-Identifier: GPL-3.0-or-later
#include "Utils/Graphemes.h"

#include <gtest/gtest.h>

#include <string>

using snipwell::graphemeCount;
using snipwell::graphemePrefix;

namespace {

// Checks that text is counted and cut by user-perceived character instead of by byte or code
// point. A table of counts comes first, then cuts whose expected prefixes end on a character
// border. The last test ties both functions together on malformed UTF-8, where a prefix as long as
// the count must give back the whole text.
struct GraphemeCase {
    const char* name;
    std::string text;
    std::size_t count;
};

const std::string familyEmoji = "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f"
                                "\x91\xa7"; // man ZWJ woman ZWJ girl
// Two regional indicators of four bytes each, which only together make one flag.
const std::string flagOfJapan = "\xf0\x9f\x87\xaf\xf0\x9f\x87\xb5";
const std::string eWithAcute = "e\xcc\x81"; // e + combining acute accent

} // namespace

TEST(Graphemes, CountsUserPerceivedCharacters) {
    // A carriage return with its line feed is one character, so "a\r\nb" gives 3, while two spaces
    // stay two.
    const GraphemeCase cases[] = {
        {"empty", "", 0},
        {"ascii", "hello", 5},
        {"chinese", "\xe5\x89\xaa\xe8\xb4\xb4\xe6\x9d\xbf", 3},
        {"combining accent", eWithAcute + eWithAcute, 2},
        {"joined emoji family", familyEmoji, 1},
        {"flag", flagOfJapan + "x", 2},
        {"carriage return line feed", "a\r\nb", 3},
        {"two spaces", "a  b", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(graphemeCount(c.text), c.count);
    }
}

TEST(Graphemes, PrefixKeepsWholeCharactersAndOriginalBytes) {
    EXPECT_EQ(graphemePrefix("hello", 3), "hel");
    EXPECT_EQ(graphemePrefix("hello", 0), "");
    EXPECT_EQ(graphemePrefix("hi", 120), "hi");
    EXPECT_EQ(graphemePrefix(familyEmoji + "ab", 1), familyEmoji);
    EXPECT_EQ(graphemePrefix(eWithAcute + "x", 1), eWithAcute);
    // Four regional indicators in a row must be paired from the start, so the cut falls after the
    // second one.
    EXPECT_EQ(graphemePrefix(flagOfJapan + flagOfJapan, 1), flagOfJapan);
    // Decomposed text stays decomposed: nothing is normalised.
    EXPECT_EQ(graphemePrefix(eWithAcute, 5), eWithAcute);
}

TEST(Graphemes, PrefixOfALongTextStopsAtTheCount) {
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += eWithAcute;
    const std::string prefix = graphemePrefix(text, 120);
    // Each character is 3 bytes, so 120 of them take 360 of the 900 bytes.
    EXPECT_EQ(prefix.size(), 120 * eWithAcute.size());
    EXPECT_EQ(graphemeCount(prefix), 120u);
}

TEST(Graphemes, InvalidUtf8IsCountedAndCutWithoutLosingBytes) {
    // The sample with a NUL passes its length of 8, as a plain literal would end at the NUL.
    const std::string samples[] = {
        "\xff",
        "a\xc3",
        "\xc3(",
        "\xe2\x82",
        "\xed\xa0\x80x",
        "\xf4\x90\x80\x80",
        "ok\x80\x80\x80tail",
        std::string("nul\0byte", 8),
    };
    for (const auto& text : samples) {
        SCOPED_TRACE(::testing::PrintToString(text));
        const std::size_t count = graphemeCount(text);
        EXPECT_GE(count, 1u);
        // A character takes at least one byte, which bounds the count by the byte length.
        EXPECT_LE(count, text.size());
        EXPECT_EQ(graphemePrefix(text, count), text);
        std::string rebuilt;
        for (std::size_t n = 0; n <= count; ++n) {
            const std::string prefix = graphemePrefix(text, n);
            // Each cut must be a byte-for-byte start of the text, and no shorter than the cut
            // before it.
            ASSERT_EQ(text.compare(0, prefix.size(), prefix), 0);
            ASSERT_GE(prefix.size(), rebuilt.size());
            rebuilt = prefix;
        }
    }
}
