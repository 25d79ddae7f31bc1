// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace snipwell {

// What a search text asks of every entry it finds, in terms the index and a quick pre-check
// can test. Both are necessary conditions only: the LIKE of the search statement decides.
// How many trigrams of a search text are kept for choosing among them.
constexpr std::size_t maxQueryTrigrams = 32;

// A space of the search text with what the text fixes on each side of it: the pieces between
// it and the next space, wildcard or end. A piece with a space on each side is a whole word of
// every match; one at the edge of a run may be the end of a longer word (before) or its
// beginning (after).
struct Boundary {
    std::string before;
    std::string after;
    bool beforeIsWhole = false;
    bool afterIsWhole = false;

    friend bool operator==(const Boundary&, const Boundary&) = default;
};

struct SearchTerms {
    // An FTS5 query over the trigram index that every match satisfies: each trigram of each run
    // of at least three characters between LIKE wildcards, joined by AND. Empty when no run is
    // that long, so the index cannot narrow.
    std::string indexQuery;
    // Every distinct trigram of those runs, each as an FTS5 string (in double quotes), in the
    // order of the text; at most maxQueryTrigrams of them.
    std::vector<std::string> trigrams;
    // Every space of those runs that has a piece on each side, in the order of the text; at
    // most maxQueryTrigrams of them.
    std::vector<Boundary> boundaries;
    // The longest run of the text between LIKE wildcards (in bytes); empty when the text is
    // nothing but wildcards.
    std::string longestRun;
};

// The search text as typed (untrimmed): '%' and '_' keep their LIKE meaning.
SearchTerms searchTermsOf(std::string_view query);

// A run of one or two characters as the trigram index spells the start of its terms (ASCII
// letters in lower case); nothing when the run is longer, empty, or holds a letter whose case
// the index folds beyond ASCII (only ASCII and caseless scripts such as CJK and emoji qualify).
std::optional<std::string> foldedShortRun(std::string_view run);

// The terms as an FTS5 query matching any of them; empty for no terms.
std::string anyOfTerms(const std::vector<std::string>& terms);

// True when `needle` occurs in `text` with ASCII letters compared regardless of case, as LIKE
// compares them; other bytes must be equal. An empty needle occurs everywhere.
bool containsIgnoringAsciiCase(std::string_view text, std::string_view needle);

// Whether every character of the text is the UTF-8 of the code point LIKE reads there. Bytes
// that are not UTF-8, overlong and surrogate forms, and U+FFFE and U+FFFF are not: LIKE reads
// them as other characters (many as U+FFFD), which other bytes spell too.
bool isCanonicalUtf8(std::string_view text);

// The pre-check of the search: false only when `text` cannot match a LIKE pattern holding the
// run `needle`. Bytes are compared as containsIgnoringAsciiCase compares them, which decides
// alone for an ASCII needle (only ASCII bytes are read as ASCII characters) or for canonical
// texts on both sides.
bool mayHoldRun(std::string_view text, std::string_view needle);

} // namespace snipwell
