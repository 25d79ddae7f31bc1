// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/SearchTerms.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace snipwell;

TEST(SearchTerms, EveryTrigramOfEachLongEnoughRunBetweenWildcards) {
    struct Case {
        const char* name;
        std::string query;
        std::string indexQuery;
        std::string longestRun;
    };
    const Case cases[] = {
        {"one trigram", "abc", R"("abc")", "abc"},
        {"overlapping trigrams", "hello", R"("hel" AND "ell" AND "llo")", "hello"},
        {"spaces belong to the text", " a b", R"(" a " AND "a b")", " a b"},
        {"repeated trigrams once", "aaaa", R"("aaa")", "aaaa"},
        {"two characters cannot use the index", "ab", "", "ab"},
        {"wildcards split runs", "abc%de_fgh", R"("abc" AND "fgh")", "abc"},
        {"only wildcards", "%_%", "", ""},
        {"quotes are doubled", "a\"b", R"("a""b")", "a\"b"},
        {"characters, not bytes", "会议明天", R"("会议明" AND "议明天")", "会议明天"},
        {"two Chinese characters", "会议", "", "会议"},
        {"emoji", "🎉👍🏽", R"("🎉👍🏽")", "🎉👍🏽"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SearchTerms terms = searchTermsOf(c.query);
        EXPECT_EQ(terms.indexQuery, c.indexQuery);
        EXPECT_EQ(terms.longestRun, c.longestRun);
    }
}

TEST(SearchTerms, ALongQueryNarrowsByTwelveTrigramsIncludingItsLast) {
    const SearchTerms terms = searchTermsOf("abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(terms.indexQuery.find("\"abc\""), 0u);
    EXPECT_NE(terms.indexQuery.find("\"xyz\""), std::string::npos);
    std::size_t count = 0;
    for (std::size_t at = 0; (at = terms.indexQuery.find(" AND ", at)) != std::string::npos; ++at)
        ++count;
    EXPECT_EQ(count + 1, 12u);
}

// A piece between two spaces is a whole word of every match; one at the edge of a run (the
// text's own edge, or a wildcard) may be part of a longer word there.
TEST(SearchTerms, EachSpaceBetweenWildcardsIsABoundaryOfThePiecesBesideIt) {
    struct Case {
        const char* name;
        std::string query;
        std::vector<Boundary> boundaries;
    };
    const Case cases[] = {
        {"no space", "ipsum", {}},
        {"two words", "ipsum dolor", {{"ipsum", "dolor", false, false}}},
        {"a phrase",
         "um dolor sit am",
         {{"um", "dolor", false, true}, {"dolor", "sit", true, true}, {"sit", "am", true, false}}},
        {"spaces at the edges", " a ", {{"", "a", false, true}, {"a", "", true, false}}},
        {"two spaces", "a  b", {{"a", "", false, true}, {"", "b", true, false}}},
        {"a wildcard opens the piece beside it",
         "ab cd%ef gh_ij kl",
         {{"ab", "cd", false, false}, {"ef", "gh", false, false}, {"ij", "kl", false, false}}},
        {"other white space is part of a word", "a\tb c\nd", {{"a\tb", "c\nd", false, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(searchTermsOf(c.query).boundaries, c.boundaries);
    }
}

TEST(SearchTerms, AShortRunIsFoldedAsTheIndexFoldsItOnlyWhereThatIsCertain) {
    struct Case {
        std::string run;
        std::optional<std::string> folded;
    };
    const Case cases[] = {
        {"Q", "q"},
        {"zQ", "zq"},
        {"~", "~"},
        {" a", " a"},
        {"会", "会"},
        {"会议", "会议"},
        {"🎉", "🎉"},
        {"한", "한"},
        {"É", std::nullopt},
        {"ß", std::nullopt},
        {"Ωx", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.run);
        EXPECT_EQ(foldedShortRun(c.run), c.folded);
    }
    EXPECT_EQ(anyOfTerms({"ab\x01", "a\"b"}), R"("ab" OR "a""b")");
    EXPECT_EQ(anyOfTerms({}), "");
}

TEST(SearchTerms, ContainsComparesAsciiLettersInEitherCaseAndEverythingElseExactly) {
    struct Case {
        std::string text;
        std::string needle;
        bool contains;
    };
    const Case cases[] = {
        {"Hello World", "wor", true},
        {"Hello World", "HELLO", true},
        {"Hello World", "low", false},
        {"aaaaaaaaaaab", "AB", true},
        {"AAAAAAAAAAAb", "ab", true},
        {"aaaaaaaaaaaa", "ab", false},
        {"Été", "été", false},
        {"Été", "Ét", true},
        {"会议明天", "明天", true},
        {"x", "xy", false},
        {"", "", true},
        {"anything", "", true},
        {"1_2", "_", true},
        {std::string("nul\0byte", 8), "byte", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.needle);
        EXPECT_EQ(containsIgnoringAsciiCase(c.text, c.needle), c.contains);
    }
}

// LIKE reads a byte sequence that is not UTF-8 as some character that other bytes spell too; the
// pre-check then leaves the decision to it, unless the run is ASCII, which only ASCII matches.
TEST(SearchTerms, ThePreCheckComparesBytesOnlyWhereLikeReadsThemAsTheyAreSpelled) {
    struct Case {
        std::string text;
        bool canonical;
    };
    const Case texts[] = {
        {"plain", true},
        {"Été 会议 🎉", true},
        {"\xEF\xBF\xBD", true},
        {"caf\xE9 au", false},
        {"\xA9 2024", false},
        {"\xC0\x80", false},
        {"\xED\xA0\x80", false},
        {"\xEF\xBF\xBF", false},
        {"\xF4\x90\x80\x80", false},
        {"\xE4\xB8", false},
        {"\xF8\x88\x80\x80\x80", false},
    };
    for (const auto& c : texts) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isCanonicalUtf8(c.text), c.canonical);
    }
    struct Run {
        std::string text;
        std::string needle;
        bool mayHold;
    };
    const Run runs[] = {
        {"Cafe au lait", "fe AU", true},
        {"cafe au lait", "f\xEF\xBF\xBD a", false},
        {"caf\xE9 au lait", "f\xEF\xBF\xBD a", true},
        {"caf\xE9 au lait", "fe a", false},
        {"\xA9 2024", "\xC2\xA9 2", true},
        {"\xC2\xA9 2024", "\xEF\xBF\xBF", true},
    };
    for (const auto& c : runs) {
        SCOPED_TRACE(c.text + " / " + c.needle);
        EXPECT_EQ(mayHoldRun(c.text, c.needle), c.mayHold);
    }
}
