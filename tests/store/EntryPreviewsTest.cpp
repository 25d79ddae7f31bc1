// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/EntryPreviews.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace snipwell;

TEST(EntryPreviews, TextPreviewTurnsLineBreaksIntoSpacesAndKeepsTheFirst120Characters) {
    struct Case {
        const char* name;
        std::string content;
        std::string preview;
    };
    // The letter e and U+0301 take three bytes and two code points but form one grapheme. The 130
    // pairs below are 390 bytes and must shrink to 120 pairs, 360 bytes, so a limit counted in
    // bytes or code points would fail.
    const std::string accented = "e\xcc\x81";
    std::string accentedLong, accented120;
    for (int i = 0; i < 130; ++i)
        accentedLong += accented;
    for (int i = 0; i < 120; ++i)
        accented120 += accented;
    // A carriage return and a line feed count as two characters, each becoming its own space. In
    // the case with 119 letters the carriage return is therefore the 120th character, and the line
    // feed and the q are cut off.
    const Case cases[] = {
        {"carriage return and line feed", "a\r\nb", "a  b"},
        {"lone breaks", "\nx\ry\n", " x y "},
        {"no trimming", "  padded  ", "  padded  "},
        {"300 characters", std::string(300, 'x'), std::string(120, 'x')},
        {"exactly 120", std::string(120, 'y'), std::string(120, 'y')},
        {"accented letters count once", accentedLong, accented120},
        {"breaks count as characters", std::string(119, 'z') + "\r\nq",
         std::string(119, 'z') + " "},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(makeTextPreview(c.content), c.preview);
    }
}

TEST(EntryPreviews, AGraphemeLongerThanTheTextReadForThePreviewIsCutBetweenCharacters) {
    // One letter with two million combining marks: one character of over 4 MB.
    const std::string mark = "\xcc\x81";
    std::string content = "a";
    for (int i = 0; i < 2'000'000; ++i)
        content += mark;
    const std::string preview = makeTextPreview(content);
    // The lower bound rules out a preview that gives up on the oversized grapheme and returns
    // nothing or just the bare letter.
    EXPECT_GT(preview.size(), 1000u);
    EXPECT_LE(preview.size(), std::size_t{1} << 20);
    EXPECT_EQ(content.compare(0, preview.size(), preview), 0);
    // Each mark is two bytes, so ending on a whole one shows that the cut did not split a UTF-8
    // sequence.
    EXPECT_EQ(preview.substr(preview.size() - 2), mark);
}

TEST(EntryPreviews, FilePreviewNamesTheFirstFileAndCountsTheRest) {
    struct Case {
        std::vector<std::string> paths;
        std::string preview;
    };
    // The number after the plus sign is the list's size less one, so three paths give 2. Trailing
    // slashes are dropped before the last component is taken, except that the root keeps its
    // slash.
    const Case cases[] = {
        {{}, "0 files"},
        {{"/home/me/report.pdf"}, "report.pdf"},
        {{"/home/me/report.pdf", "/b", "/c"}, "report.pdf + 2 more"},
        {{"/home/me/Photos/", "/x"}, "Photos + 1 more"},
        {{"/home/me/Photos//"}, "Photos"},
        {{"/"}, "/"},
        {{"relative.txt"}, "relative.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preview);
        EXPECT_EQ(makeFilePreview(c.paths), c.preview);
    }
}

TEST(EntryPreviews, FileListsRoundTripEveryNameAndReadEarlierRowsAsBefore) {
    using namespace std::string_literals;
    // Paths are treated as raw bytes: line feeds, invalid UTF-8 and a sequence broken off at the
    // end must all come back unchanged.
    const std::vector<std::vector<std::string>> lists = {
        {"/home/u/report.pdf"},
        {"/home/u/a.txt", "/home/u/b c.txt", "/home/u/folder/"},
        {"/tmp/x/evil\n/tmp/x/secret.txt"},
        {"/tmp/two\nlines.txt", "/tmp/plain.txt"},
        {"/tmp/\n", "/tmp/\r\n\t end "},
        {"/tmp/not utf-8 \xff\xfe", "/tmp/\xe2\x82"},
    };
    for (const auto& paths : lists)
        EXPECT_EQ(splitFilePaths(joinFilePaths(paths)), paths) << joinFilePaths(paths);

    // Names without a line feed are stored as earlier versions stored them, so their hashes
    // and their rows stay the same.
    EXPECT_EQ(joinFilePaths({"/a", "/b"}), "/a\n/b");
    // The closing NUL tells this single path from the two paths above, whose joined text is
    // otherwise identical. The s suffix keeps that NUL in the expected string, where a plain
    // literal would end before it.
    EXPECT_EQ(joinFilePaths({"/a\n/b"}), "/a\n/b\0"s);
    // An earlier row: line feeds separate, empty lines are left out.
    EXPECT_EQ(splitFilePaths("/a\n/b"), (std::vector<std::string>{"/a", "/b"}));
    EXPECT_EQ(splitFilePaths("/a\n\n/b\n"), (std::vector<std::string>{"/a", "/b"}));
    EXPECT_TRUE(splitFilePaths("").empty());
}

TEST(EntryPreviews, OnlySpaceSeparatorsAndTabsMakeABlankQuery) {
    struct Case {
        const char* query;
        bool blank;
    };
    const Case cases[] = {
        {"", true},
        {"   ", true},
        {"\t \t", true},
        {"\xe3\x80\x80", true}, // ideographic space
        {"\xc2\xa0", true},     // no-break space
        {"\n", false},          // line breaks are searched for
        {" \r ", false},
        {" a ", false},
        {"\xe2\x80\x8b", false}, // zero width space is a format character
        {"\xff", false},         // invalid UTF-8
    };
    for (const auto& c : cases) {
        // Printing the query as a std::string escapes its control and invalid bytes, so a failing
        // case stays readable.
        SCOPED_TRACE(::testing::PrintToString(std::string(c.query)));
        EXPECT_EQ(isBlankSearchQuery(c.query), c.blank);
    }
}
