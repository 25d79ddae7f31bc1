// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/SearchTerms.h"

#include "Utils/AsciiText.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace snipwell {

namespace {

// More trigrams narrow little further but each costs a posting list to read.
constexpr std::size_t maxTrigrams = 12;

// Yields views into `query`, so they live only as long as its text does. The loop runs one step
// past the end so that the last run is closed by the same code as the others. Neighbouring
// wildcards leave no empty run: "ab%_cd" gives "ab" and "cd".
std::vector<std::string_view> literalRuns(std::string_view query) {
    std::vector<std::string_view> runs;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= query.size(); ++i) {
        if (i < query.size() && query[i] != '%' && query[i] != '_')
            continue;
        if (i > start)
            runs.push_back(query.substr(start, i - start));
        start = i + 1;
    }
    return runs;
}

// Byte offsets where each code point starts, plus the end.
std::vector<std::size_t> characterStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A byte of the form 10xxxxxx continues a character, so it starts none. The bytes 61 C3 A9
        // give 0, 1 and the end 3: one entry more than there are characters, which the callers
        // count on.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    }
    starts.push_back(text.size());
    return starts;
}

// A trigram as an FTS5 string: in double quotes, a quote inside doubled.
std::string quoted(std::string_view trigram) {
    std::string result = "\"";
    for (char c : trigram) {
        result += c;
        if (c == '"')
            result += '"';
    }
    return result + "\"";
}

// Counts in characters, not bytes, and never across a wildcard, since each run is cut by itself.
// The end offset counts as an entry, so "abcd" has five and gives "abc" and "bcd", while a run
// under three characters gives nothing. Duplicates are compared byte for byte, so "Abc" and "abc"
// both stay.
std::vector<std::string_view> allTrigramsOf(const std::vector<std::string_view>& runs) {
    std::vector<std::string_view> trigrams;
    for (std::string_view run : runs) {
        const auto starts = characterStarts(run);
        for (std::size_t i = 0; i + 3 < starts.size(); ++i) {
            const std::string_view trigram = run.substr(starts[i], starts[i + 3] - starts[i]);
            if (std::find(trigrams.begin(), trigrams.end(), trigram) == trigrams.end())
                trigrams.push_back(trigram);
        }
    }
    return trigrams;
}

std::vector<std::string_view> spreadTrigrams(std::vector<std::string_view> trigrams) {
    if (trigrams.size() <= maxTrigrams)
        return trigrams;
    // Spread over the whole text, the last one included.
    std::vector<std::string_view> spread;
    // Both ends are always taken: 34 trigrams give the indexes 0, 3, 6 up to 33. More than
    // maxTrigrams came in, so each step is above one and no index repeats.
    for (std::size_t i = 0; i < maxTrigrams; ++i)
        spread.push_back(trigrams[i * (trigrams.size() - 1) / (maxTrigrams - 1)]);
    return spread;
}

// Empty pieces are kept, so a double space has an empty whole word in its middle. "sit amet x"
// gives sit/amet with only the second whole, then amet/x with only the first whole. The limit
// counts what earlier runs have already added.
void addBoundariesOf(std::string_view run, std::vector<Boundary>& boundaries) {
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t space = run.find(' ', start);
        // Without a further space the length is huge, and substr cuts it at the end of the run.
        pieces.push_back(run.substr(start, space - start));
        if (space == std::string_view::npos)
            break;
        start = space + 1;
    }
    for (std::size_t i = 0; i + 1 < pieces.size() && boundaries.size() < maxQueryTrigrams; ++i)
        boundaries.push_back(
            {std::string(pieces[i]), std::string(pieces[i + 1]), i > 0, i + 2 < pieces.size()});
}

// The code point of one UTF-8 character; 0xFFFD for a malformed one.
char32_t codePoint(std::string_view character) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(character[i]); };
    const std::size_t length = character.size();
    if (length == 1)
        return byte(0) < 0x80 ? byte(0) : 0xFFFD;
    // Keeps the payload bits of the lead byte: five for two bytes, four for three, three for four.
    // C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
    char32_t c = byte(0) & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        c = (c << 6) | (byte(i) & 0x3F);
    return length <= 4 ? c : 0xFFFD;
}

} // namespace

SearchTerms searchTermsOf(std::string_view query) {
    SearchTerms terms;
    const auto runs = literalRuns(query);
    for (std::string_view run : runs) {
        // Strictly longer, so the first of several equally long runs stays.
        if (run.size() > terms.longestRun.size())
            terms.longestRun = std::string(run);
    }
    const auto trigrams = allTrigramsOf(runs);
    for (std::size_t i = 0; i < trigrams.size() && i < maxQueryTrigrams; ++i)
        terms.trigrams.push_back(quoted(trigrams[i]));
    for (std::string_view run : runs)
        addBoundariesOf(run, terms.boundaries);
    // Chosen from all distinct trigrams, not from the maxQueryTrigrams kept above, so a long text
    // is still covered up to its end.
    for (std::string_view trigram : spreadTrigrams(trigrams)) {
        if (!terms.indexQuery.empty())
            terms.indexQuery += " AND ";
        terms.indexQuery += quoted(trigram);
    }
    return terms;
}

std::optional<std::string> foldedShortRun(std::string_view run) {
    const auto starts = characterStarts(run);
    // The offsets include the end, so more than three of them means more than two characters.
    if (run.empty() || starts.size() > 3)
        return std::nullopt;
    std::string folded;
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        const std::string_view character = run.substr(starts[i], starts[i + 1] - starts[i]);
        const char32_t c = codePoint(character);
        const bool caseless = (c >= 0x2000 && c <= 0x206F) || (c >= 0x2E80 && c <= 0x9FFF) ||
                              (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xFE00 && c <= 0xFE0F) ||
                              (c >= 0x1F000 && c <= 0x1FAFF);
        // Whatever is outside ASCII and the ranges above is refused, the 0xFFFD of a malformed
        // character included.
        if (c >= 0x80 && !caseless)
            return std::nullopt;
        for (char byte : character)
            folded += asciiLower(byte);
    }
    return folded;
}

// Takes bare terms and quotes them itself; one that already has its quotes would get a second pair
// with the first doubled.
std::string anyOfTerms(const std::vector<std::string>& terms) {
    std::string query;
    for (const std::string& term : terms)
        query += (query.empty() ? "" : " OR ") + quoted(term);
    return query;
}

bool containsIgnoringAsciiCase(std::string_view text, std::string_view needle) {
    if (needle.empty())
        return true;
    if (needle.size() > text.size())
        return false;
    const char lower = asciiLower(needle.front());
    const char upper = lower >= 'a' && lower <= 'z' ? static_cast<char>(lower - 'a' + 'A') : lower;
    // One past the last place where the whole needle still fits: for 10 bytes of text and 3 of
    // needle, offset 8. The comparison below therefore needs no check against the end of the text.
    // The size test above keeps the subtraction from wrapping.
    const char* const end = text.data() + (text.size() - needle.size()) + 1;
    // memchr finds the next place where the first byte could match, in each case; each
    // search starts again only once the place it found has been tried.
    const auto next = [end](const char* from, char c) {
        return from < end ? static_cast<const char*>(std::memchr(from, c, end - from)) : nullptr;
    };
    const char* nextLower = next(text.data(), lower);
    // A first byte that is no letter has one form, so a single search serves it.
    const char* nextUpper = upper == lower ? nullptr : next(text.data(), upper);
    while (nextLower || nextUpper) {
        const char* at = !nextLower   ? nextUpper
                         : !nextUpper ? nextLower
                                      : std::min(nextLower, nextUpper);
        std::size_t i = 1;
        while (i < needle.size() && asciiLower(at[i]) == asciiLower(needle[i]))
            ++i;
        if (i == needle.size())
            return true;
        if (at == nextLower)
            nextLower = next(at + 1, lower);
        if (at == nextUpper)
            nextUpper = next(at + 1, upper);
    }
    return false;
}

bool isCanonicalUtf8(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = byte(i++);
        if (lead < 0x80)
            continue;
        // As LIKE reads it: a lead byte takes every trailing byte that follows it.
        const std::size_t expected = lead >= 0xF8 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
        // The payload bits of the lead byte: five, four or three of them for one, two or three
        // trailing bytes.
        char32_t c = lead & (0x3F >> expected);
        std::size_t trailing = 0;
        for (; i < text.size() && (byte(i) & 0xC0) == 0x80; ++i, ++trailing)
            c = (c << 6) | (byte(i) & 0x3F);
        // The smallest code point that needs each number of trailing bytes; anything lower is
        // overlong, as C0 80 is, which decodes to 0. Entry 0 is never compared, because `expected
        // == 0` is tested first.
        const char32_t lowest[] = {0, 0x80, 0x800, 0x10000};
        if (lead < 0xC0 || trailing != expected || expected == 0 || c < lowest[expected] ||
            c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF)
            return false;
    }
    return true;
}

bool mayHoldRun(std::string_view text, std::string_view needle) {
    if (containsIgnoringAsciiCase(text, needle))
        return true;
    const bool asciiNeedle = std::all_of(
        needle.begin(), needle.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // The byte search has failed, which settles it unless LIKE could read different bytes as the
    // same character. A needle of U+FFFD, for one, can match a lone lead byte in the text, so such
    // a pair is passed on to the LIKE. The scans for canonical form run only for a needle beyond
    // ASCII.
    return !asciiNeedle && !(isCanonicalUtf8(needle) && isCanonicalUtf8(text));
}

} // namespace snipwell
